#pragma once

#include "windows/form.h"

#include <QSize>

class TFrameNote;

// A desktop note window: a borderless window whose whole client area is one note frame, whose own
// caption bar serves as the title bar. Its size, place, top-most and scroll-out states are stored per
// note in section "FMF" + key. Folded it is one caption bar high; the stored size is always the
// unfolded one. Closing it takes the note off the desktop.
class TFormNote final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormNote)

public:
    static constexpr int UnfoldedMaxHeight = 480;
    static constexpr int DefaultUnfoldedHeight = 160;
    static constexpr int DefaultWidth = 240;

    explicit TFormNote(TQvAppObj *appObj = nullptr);
    ~TFormNote() override;

    TFrameNote *FrameNote() const { return m_frameNote; }
    QSize UnfoldedSize() const { return m_unfoldedSize; }

    bool StoresPlacement() const override;
    bool PreparesBeforeNativeWindow() const override;
    void InitDefaults() override;
    void PrepareLayout() override;
    void SettingsChanged() override;
    int GetPackedSize() const override;
    void ApplyStoredSize(int width, int height) override;
    void AutoHideChanged(bool value) override;
    void FormPriorityChanged(int value) override;
    void ApplyFoldState(bool unfold);

    // Dragging from anywhere on the frame (global cursor positions).
    void CaptionBarMouseDown(const QPoint &globalPos);
    void CaptionBarMouseMove(const QPoint &globalPos, Qt::MouseButtons buttons);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool NoteUnfolded() const;

    TFrameNote *m_frameNote;
    QSize m_unfoldedSize;
    QPoint m_dragOrigin;
};
