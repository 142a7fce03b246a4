#include "notes/formnote.h"

#include "model/appobj.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/utilities.h"
#include "notes/framenote.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QVBoxLayout>
#include <memory>

TFormNote::TFormNote(TQvAppObj *appObj)
    : TQvForm(appObj)
    , m_frameNote(nullptr)
{
    setObjectName(QStringLiteral("FormNote"));
    setWindowTitle(QStringLiteral("FormNote"));
    // A note shown on the desktop must not take the focus from what the user is doing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(60, 20);
    PanelTop()->hide();
    auto *fill = new QVBoxLayout(PanelClient());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    m_frameNote = new TFrameNote(PanelClient());
    m_frameNote->setObjectName(QStringLiteral("FrameNote"));
    fill->addWidget(m_frameNote);
    resize(DefaultWidth, DefaultUnfoldedHeight);
    m_unfoldedSize = QSize(DefaultWidth, DefaultUnfoldedHeight);
    // FormCreate: the frame reaches the application object through its window.
    m_frameNote->SetAppObj(appObj);
}

TFormNote::~TFormNote()
{
    FormDestroy();
}

bool TFormNote::StoresPlacement() const
{
    return true;
}

bool TFormNote::PreparesBeforeNativeWindow() const
{
    return true;
}

bool TFormNote::NoteUnfolded() const
{
    const TQvNote *note = m_frameNote->Note();
    return !note || note->Unfold();
}

void TFormNote::InitDefaults()
{
    TQvForm::InitDefaults();
    SetAutoHide(true);
    SetAutoFade(true);
    m_unfoldedSize = QSize(width(), DefaultUnfoldedHeight);
    // Without a stored place the window opens near where the note was put at its creation, clear
    // of the screen edges so that it does not park itself before the user parks it.
    if (const TQvNote *note = m_frameNote->Note()) {
        const QList<TQvScreenArea> screens = ScreenAreas();
        if (!screens.isEmpty())
            move(NewWindowPlace(TQvUtilities::UnpackPoint(note->Pos()), QSize(width(), DefaultUnfoldedHeight),
                screens.first().available));
    }
    SetFormPriority(2);
}

void TFormNote::PrepareLayout()
{
    TQvForm::PrepareLayout();
    m_frameNote->EnsureShown();
}

void TFormNote::SettingsChanged()
{
    TQvForm::SettingsChanged();
    if (m_frameNote->Note())
        m_frameNote->RefreshFromNote(true);
}

int TFormNote::GetPackedSize() const
{
    return TQvUtilities::PackPoint(QPoint(m_unfoldedSize.width(), m_unfoldedSize.height()));
}

void TFormNote::ApplyStoredSize(int width, int height)
{
    TQvForm::ApplyStoredSize(width, height);
    m_unfoldedSize = QSize(width, height);
    ApplyFoldState(NoteUnfolded());
}

void TFormNote::AutoHideChanged(bool value)
{
    TQvForm::AutoHideChanged(value);
    m_frameNote->SetPartImage(TFrameNote::Part::SBAutoHide, AutoHide() ? 2 : 3);
}

void TFormNote::FormPriorityChanged(int value)
{
    TQvForm::FormPriorityChanged(value);
    m_frameNote->SetPartImage(TFrameNote::Part::SBFormPriority, FormPriority() == 1 ? 1 : 0);
}

void TFormNote::ApplyFoldState(bool unfold)
{
    if (unfold) {
        setMaximumHeight(UnfoldedMaxHeight);
        setMinimumHeight(0);
        resize(m_unfoldedSize.width(), m_unfoldedSize.height());
    } else {
        // Only the caption bar shows; the width can still change, the height cannot.
        resize(width(), TFrameNote::FoldedHeight);
        setMaximumHeight(TFrameNote::FoldedHeight);
        setMinimumHeight(TFrameNote::FoldedHeight);
    }
}

void TFormNote::resizeEvent(QResizeEvent *event)
{
    TQvForm::resizeEvent(event);
    // The stored size is always the unfolded one: folded, only the width follows.
    if (NoteUnfolded())
        m_unfoldedSize = size();
    else
        m_unfoldedSize.setWidth(width());
}

void TFormNote::closeEvent(QCloseEvent *event)
{
    // Closing takes the note off the desktop; the list frame's refresh keeps the window hidden.
    TQvNote *note = m_frameNote->Note();
    TQvAppObj *app = AppObj();
    if (note && app) {
        try {
            TQvNoteManager *notes = app->NoteManager();
            const std::unique_ptr<TQvNote> copy(new TQvNote(notes));
            copy->Assign(*note);
            copy->SetShowOnDesktop(false);
            notes->Update(copy.get());
        } catch (const EQvError &e) {
            // The close comes from the window system, which cannot take the failure: the user reads it.
            app->MessageDialog(e.Message(), QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
        }
    }
    TQvForm::closeEvent(event);
}

void TFormNote::CaptionBarMouseDown(const QPoint &globalPos)
{
    m_dragOrigin = globalPos - pos();
}

void TFormNote::CaptionBarMouseMove(const QPoint &globalPos, Qt::MouseButtons buttons)
{
    if (!EnableMove() || !(buttons & Qt::LeftButton))
        return;
    FinishSlide();
    const QPoint at = globalPos - m_dragOrigin;
    int left = at.x();
    int top = at.y();
    int right = left + width();
    int bottom = top + height();
    ClampToScreen(left, right, top, bottom);
    move(left, top);
}
