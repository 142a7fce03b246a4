#include "windows/traywatch.h"

#include "windows/sessionbus.h"
#include "windows/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <xcb/xcb.h>

namespace {

// Where nothing tells of a panel that starts later, it is noticed within this time.
constexpr int PollInterval = 2000;
// A tray manager announces itself before its host is ready for icons, and a StatusNotifierItem
// watcher appears before any host registers with it.
constexpr int SettleDelay = 1000;

const QString SniWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

TQvTrayWatch::Probe &CurrentProbe()
{
    static TQvTrayWatch::Probe probe;
    return probe;
}

bool Ask()
{
    const TQvTrayWatch::Probe &probe = CurrentProbe();
    return probe ? probe() : QSystemTrayIcon::isSystemTrayAvailable();
}

xcb_atom_t Intern(xcb_connection_t *connection, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The screen number of DISPLAY (":0.1" is screen 1); the tray manager's selection is per screen.
int ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    bool ok = false;
    const int screen = dot < 0 ? 0 : display.mid(dot + 1).toInt(&ok);
    return ok ? screen : 0;
}

}

// The X side of an XEmbed tray: a new manager takes the selection _NET_SYSTEM_TRAY_Sn and says so
// with a MANAGER client message to the root window; a manager that ends destroys its window.
class TQvTrayWatch::XEvents final : public QAbstractNativeEventFilter
{
public:
    XEvents(xcb_connection_t *connection, std::function<void()> changed)
        : m_connection(connection)
        , m_changed(std::move(changed))
    {
        const int screenNumber = ScreenNumber();
        m_manager = Intern(connection, QByteArrayLiteral("MANAGER"));
        m_selection = Intern(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
        // The announcement goes to whoever listens for structure changes of the root window; keep
        // what the toolkit already listens for there.
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, m_root), nullptr);
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        free(attributes);
        xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
        FollowOwner();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~XEvents() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool Usable() const { return m_manager != XCB_ATOM_NONE && m_selection != XCB_ATOM_NONE && m_root; }

    // Listens for the end of the manager's window, whichever window holds the selection now.
    void FollowOwner()
    {
        xcb_get_selection_owner_reply_t *reply
            = xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        m_owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        free(reply);
        if (m_owner == XCB_WINDOW_NONE)
            return;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto *client = static_cast<const xcb_client_message_event_t *>(message);
            if (client->type == m_manager && client->format == 32 && client->data.data32[1] == m_selection)
                Changed();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (m_owner != XCB_WINDOW_NONE
                && static_cast<const xcb_destroy_notify_event_t *>(message)->window == m_owner)
                Changed();
            break;
        default:
            break;
        }
        // The toolkit's own tray icon follows the same events.
        return false;
    }

private:
    void Changed()
    {
        FollowOwner();
        m_changed();
    }

    xcb_connection_t *m_connection;
    std::function<void()> m_changed;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
};

TQvTrayWatch::TQvTrayWatch(QObject *parent)
    : QObject(parent)
    , m_available(Ask())
{
    bool told = false;
    if (xcb_connection_t *connection = QvX11Connection()) {
        m_xEvents = std::make_unique<XEvents>(connection, [this] { MayHaveChanged(); });
        told = m_xEvents->Usable();
        if (!told)
            m_xEvents.reset();
    }
    QDBusConnection bus = QvSessionBus::Connection();
    if (bus.isConnected()) {
        auto *watcher = new QDBusServiceWatcher(SniWatcherService, bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TQvTrayWatch::MayHaveChanged);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &TQvTrayWatch::MayHaveChanged);
        told = true;
    }
    if (told)
        return;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerTrayWatch"));
    m_timer->setInterval(PollInterval);
    connect(m_timer, &QTimer::timeout, this, &TQvTrayWatch::Check);
    m_timer->start();
}

TQvTrayWatch::~TQvTrayWatch() = default;

void TQvTrayWatch::Check()
{
    const bool available = Ask();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT AvailableChanged(available);
}

void TQvTrayWatch::MayHaveChanged()
{
    // Asked once the event is handled: the toolkit forgets the tray's old window only after the
    // watch has seen the event.
    QTimer::singleShot(0, this, &TQvTrayWatch::Check);
    QTimer::singleShot(SettleDelay, this, &TQvTrayWatch::Check);
}

void TQvTrayWatch::SetProbe(Probe probe)
{
    CurrentProbe() = std::move(probe);
}
