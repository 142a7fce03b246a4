#pragma once

#include "windows/form.h"

#include <QList>

class TFrameNote;
class TQvNotesFrameManager;

// A small stand-in for the main window: a list panel with the frame manager, laid out as the main
// window lays out its list (frames edge to edge, each as wide as the panel), and the note and
// category notices handed to the manager. It records the main-window steps the frames ask for.
class TNoteTestHost final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNoteTestHost)

public:
    explicit TNoteTestHost(TQvAppObj *appObj, int listWidth = 320);
    ~TNoteTestHost() override;

    TQvNotesFrameManager *Views() const { return m_views; }
    QWidget *PanelNote() const { return m_panelNote; }
    TFrameNote *Frame(int index) const;

    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override;

    int showMainWindowCalls = 0;
    QList<TFrameNote *> madeVisible;

private:
    void LayOut();

    QWidget *m_panelNote;
    TQvNotesFrameManager *m_views;
};
