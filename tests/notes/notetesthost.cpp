/*
 * Hosts the notes frame manager in one panel of a test form, the way the main window lays out its
 * list: frames stacked top to bottom, each as wide as the panel. The manager's callbacks drive the
 * layout: a new view is placed below the views before it, and any change re-runs LayOut over all
 * views. Note and category messages are passed on to the manager, and requests to show the main
 * window or make a frame visible are only recorded.
 */
#include "notes/notetesthost.h"

#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "persistence/windowservices.h"
#include "windows/controltag.h"

#include <QFrame>

TNoteTestHost::TNoteTestHost(TQvAppObj *appObj, int listWidth)
    : TQvForm(appObj)
    , m_panelNote(new QWidget(PanelClient()))
    , m_views(new TQvNotesFrameManager(appObj, this))
{
    setObjectName(QStringLiteral("NoteTestHost"));
    PanelTop()->hide();
    resize(listWidth, 460);
    m_panelNote->setObjectName(QStringLiteral("PanelNote"));
    // The panel starts with zero height; LayOut later sets it to the sum of all view heights.
    m_panelNote->setGeometry(0, 0, listWidth, 0);
    m_views->SetViewParent(m_panelNote);
    m_views->SetOnChanged([this](QObject *) { LayOut(); });
    m_views->SetOnViewCreated([this](QObject *sender) {
        auto *view = static_cast<QWidget *>(sender);
        // The view's tag is its position in the list, so a view tagged 2 is placed below the
        // heights of views 0 and 1.
        const int index = QvControlTag::Of(view);
        view->setGeometry(0, m_views->SumHeights(0, index - 1), m_panelNote->width(), view->height());
    });
    m_views->SetShowMainWindowHook([this] {
        ++showMainWindowCalls;
        show();
    });
    m_views->SetMakeFrameVisibleHook([this](TFrameNote *frame) { madeVisible.append(frame); });
}

TNoteTestHost::~TNoteTestHost()
{
    // As at shut-down: every frame stops its activity and gives back its share of ringing alarms.
    m_views->RemoveAllViews();
    FormDestroy();
}

TFrameNote *TNoteTestHost::Frame(int index) const
{
    return m_views->FrameAt(index);
}

void TNoteTestHost::LayOut()
{
    const int count = m_views->Count();
    m_panelNote->resize(m_panelNote->width(), m_views->SumHeights(0, count - 1));
    for (int i = 0; i < count; ++i) {
        QWidget *view = m_views->ViewAt(i);
        const int top = m_views->SumHeights(0, i - 1);
        // Only a view that has moved or whose width no longer matches the panel gets new geometry.
        // Every view keeps its own height.
        if (view->y() != top || view->width() != m_panelNote->width())
            view->setGeometry(0, top, m_panelNote->width(), view->height());
    }
}

qint64 TNoteTestHost::WindowMessage(quint32 message, qint64 wParam, qint64 lParam)
{
    if (message == QvMessages::NotesChanged)
        m_views->NotesChanged(int(wParam), int(lParam));
    else if (message == QvMessages::CategoriesChanged)
        m_views->CategoriesChanged(int(wParam), int(lParam));
    return TQvForm::WindowMessage(message, wParam, lParam);
}
