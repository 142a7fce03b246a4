#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Where an open window stands: its outer position and size, form priority (1 normal, 2 top-most)
// and whether it scrolls out at the screen edge.
struct TQvWindowPlacement
{
    QPoint pos;
    QSize size;
    int priority = 1;
    bool autoHide = false;
};

// Services of the window side that the data core needs. The GUI implements them; core tests plug in a fake.
class IQvWindowServices
{
public:
    virtual ~IQvWindowServices() = default;

    // Sends a change notice synchronously to every registered window, in registration order.
    virtual void Broadcast(quint32 message, qint64 wParam, qint64 lParam) = 0;

    // Shows the program's message dialog modally; returns the result of the button that closed it.
    // When options is not null its lines are offered as radio options and replaced by the chosen index.
    virtual int MessageDialog(const QString &message, quint32 buttons, int icon, const QString &caption,
        int defaultButton, QStringList *options)
        = 0;

    // The size of the primary screen, where new notes get their random place.
    virtual QSize PrimaryScreenSize() const = 0;

    // The live placement of the registered window of that name (a note's desktop window is "FMF" +
    // the note's key); nothing when no such window is open.
    virtual std::optional<TQvWindowPlacement> OpenNoteWindowPlacement(const QString &formName) const = 0;
};

// Window messages of the change notices and the single-instance exchange.
namespace QvMessages {
constexpr quint32 WmApp = 0x8000;
constexpr quint32 NotesChanged = WmApp + 1;
constexpr quint32 CategoriesChanged = WmApp + 2;
constexpr quint32 ClockThemeChanged = WmApp + 3;
constexpr quint32 SettingsChanged = WmApp + 4;
constexpr quint32 InstanceQuery = WmApp + 5;
constexpr quint32 InstanceComeForward = WmApp + 6;
}

// Message dialog results (the system's IDOK .. IDNO), button sets and icons.
namespace QvDialog {
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

constexpr quint32 ButtonsOk = 0;
constexpr quint32 ButtonsOkCancel = 1;
constexpr quint32 ButtonsAbortRetryIgnore = 2;
constexpr quint32 ButtonsYesNoCancel = 3;
constexpr quint32 ButtonsYesNo = 4;
constexpr quint32 ButtonsRetryCancel = 5;

constexpr int IconError = 16;
constexpr int IconQuestion = 32;
constexpr int IconWarning = 48;
constexpr int IconInformation = 64;
}
