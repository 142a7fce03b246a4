/*
 * Tests how the program picks a light or dark look: first the user's choice, then the desktop
 * settings portal's colour-scheme value, then whether the system palette is dark. A table checks
 * the pure rule in TQvColorScheme::Resolve and the mapping in ChoiceOf. The bus tests start a
 * private dbus-daemon and publish FakePortal on it under the portal's service name. They then
 * drive TQvColorScheme over a second connection to the same bus. The checks are that the portal is
 * read once and followed afterwards through its SettingChanged signal, and that the application
 * palette becomes the look's own colours.
 */
#include "windows/colorscheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Choice = TQvColorScheme::Choice;
using QvLook::Variant;

// Only the window and window-text roles are set; the cases differ only in these two colours, and
// all other roles keep QPalette's defaults.
QPalette SystemPalette(const QColor &window, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

const QPalette LightSystem = SystemPalette(QColor(0xef, 0xef, 0xef), QColor(0x1f, 0x1f, 0x1f));
// The palette under which the dialogs once showed #1F2329 on #3E3E3E.
const QPalette DarkSystem = SystemPalette(QColor(0x3e, 0x3e, 0x3e), QColor(0xee, 0xee, 0xee));

TEST(ColorSchemeTest, TheUsersChoiceThenThePortalThenThePalette)
{
    struct Case
    {
        Choice choice;
        std::optional<uint> portal;
        const QPalette &system;
        Variant expected;
    };
    // Portal value 1 gives Dark and 2 gives Light. The value 0, an unknown value such as 7, and no
    // portal at all each leave the decision to the palette. An explicit Light or Dark choice
    // overrides both the portal and the palette.
    const Case cases[] = {
        { Choice::Light, 1u, DarkSystem, Variant::Light },
        { Choice::Dark, 2u, LightSystem, Variant::Dark },
        { Choice::System, 1u, LightSystem, Variant::Dark },
        { Choice::System, 2u, DarkSystem, Variant::Light },
        { Choice::System, 0u, DarkSystem, Variant::Dark },
        { Choice::System, 0u, LightSystem, Variant::Light },
        { Choice::System, std::nullopt, DarkSystem, Variant::Dark },
        { Choice::System, std::nullopt, LightSystem, Variant::Light },
        { Choice::System, 7u, DarkSystem, Variant::Dark },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.choice) << " " << (c.portal ? int(*c.portal) : -1));
        EXPECT_EQ(TQvColorScheme::Resolve(c.choice, c.portal, c.system), c.expected);
    }
    // Stored integers map 1 to Light and 2 to Dark; anything else, including 0, 9 and -1, falls
    // back to System.
    EXPECT_EQ(TQvColorScheme::ChoiceOf(2), Choice::Dark);
    EXPECT_EQ(TQvColorScheme::ChoiceOf(1), Choice::Light);
    EXPECT_EQ(TQvColorScheme::ChoiceOf(0), Choice::System);
    EXPECT_EQ(TQvColorScheme::ChoiceOf(9), Choice::System);
    EXPECT_EQ(TQvColorScheme::ChoiceOf(-1), Choice::System);
}

// The settings portal as a desktop runs it, on a session bus of the test's own.
class FakePortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The colour-scheme value the fake reports; at the start it is 1, so the portal says dark.
    uint scheme = 1;
    // Counts every Read call, whatever its keys, so the test can show that the scheme reads the
    // portal once and learns of later changes only from signals.
    int reads = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        ++reads;
        // Any other namespace or key gets an empty variant back.
        if (nameSpace != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme"))
            return {};
        // Read wraps the value in a second variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
    }
};

class ColorSchemeBusTest : public testing::Test
{
protected:
    // Starts a session bus of the test's own. With --print-address=1 the daemon writes its address
    // to standard output, and the first line read is that address. If the daemon does not start or
    // print within ten seconds, address stays empty and each test stops at its first assertion.
    ColorSchemeBusTest()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        if (daemon.waitForStarted(10000) && daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    // Drops both named connections before killing the daemon. It then resets the look to Light,
    // since the look is global state that the next test would otherwise inherit.
    ~ColorSchemeBusTest() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        daemon.kill();
        daemon.waitForFinished();
        QvLook::SetVariant(Variant::Light);
    }

    // A named connection: the destructor disconnects by these names, and passing the same name
    // again returns the existing connection.
    QDBusConnection Connect(const QString &name) { return QDBusConnection::connectToBus(address, name); }

    // Exports the fake's public slots at the portal's object path and claims the portal's
    // well-known service name. Calls the program sends to that service therefore reach
    // FakePortal::Read.
    void StartPortal(QDBusConnection &bus)
    {
        ASSERT_TRUE(bus.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // Emits SettingChanged from the portal's path and interface with three arguments: the
    // namespace, the key, and the value wrapped in a variant.
    static void SendSettingChanged(QDBusConnection &bus, const QString &nameSpace, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << nameSpace << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(QVariant(value)));
        ASSERT_TRUE(bus.send(signal));
    }

    // Runs the event loop in slices of up to 20 ms until the condition holds or the deadline
    // passes, then returns the condition's final value. D-Bus replies and signals arrive only
    // while events are processed.
    static bool WaitFor(const std::function<bool()> &condition, int milliseconds = 10000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    QProcess daemon;
    QString address;
    FakePortal portal;
};

TEST_F(ColorSchemeBusTest, FollowsThePortalUnlessTheUserChose)
{
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not start";
    QDBusConnection portalBus = Connect(QStringLiteral("portal"));
    ASSERT_TRUE(portalBus.isConnected());
    StartPortal(portalBus);

    // The desktop's palette is light, its portal says dark: dark it is, and the application's palette
    // is the look's, not the system's.
    QApplication::setPalette(LightSystem);
    // The portal's value arrives asynchronously after construction, so the test waits for
    // PortalValue instead of checking at once.
    TQvColorScheme scheme(nullptr, Connect(QStringLiteral("program")));
    ASSERT_TRUE(WaitFor([&] { return scheme.PortalValue() == 1u; }));
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Dark);
    // These are the look's dark body and text colours, not LightSystem's, so the palette comes
    // from the look.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x1e, 0x22, 0x27));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(0xe6, 0xe8, 0xeb));

    scheme.SetChoice(Choice::Light);
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Light) << "the user's choice before the portal's";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xf6, 0xf7, 0xf9));

    scheme.SetChoice(Choice::System);
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Dark);
    // Switching back to System reuses the value already read, so there is still only one Read
    // call.
    EXPECT_EQ(portal.reads, 1);

    // The desktop switches while the program runs: the portal's signal, not another read, brings it.
    SendSettingChanged(portalBus, QStringLiteral("org.freedesktop.appearance"), 2u);
    ASSERT_TRUE(WaitFor([&] { return scheme.PortalValue() == 2u; }));
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xf6, 0xf7, 0xf9));
    // A setting of the same name in another namespace leaves the scheme alone.
    SendSettingChanged(portalBus, QStringLiteral("org.gnome.desktop.interface"), 1u);
    // The 500 ms wait is expected to time out: PortalValue stays 2 because the signal's namespace
    // differs.
    EXPECT_FALSE(WaitFor([&] { return scheme.PortalValue() != 2u; }, 500));
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Light);
    SendSettingChanged(portalBus, QStringLiteral("org.freedesktop.appearance"), 1u);
    ASSERT_TRUE(WaitFor([&] { return scheme.PortalValue() == 1u; }));
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Dark);
    // A change under the user's own choice is remembered, not shown.
    scheme.SetChoice(Choice::Light);
    // Under a Light choice the new value 0 is stored, as PortalValue shows, but the look stays
    // Light, and the read count shows no further Read.
    SendSettingChanged(portalBus, QStringLiteral("org.freedesktop.appearance"), 0u);
    ASSERT_TRUE(WaitFor([&] { return scheme.PortalValue() == 0u; }));
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Light);
    EXPECT_EQ(portal.reads, 1);
}

TEST_F(ColorSchemeBusTest, WithoutAPortalThePaletteDecides)
{
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not start";
    QApplication::setPalette(DarkSystem);
    TQvColorScheme scheme(nullptr, Connect(QStringLiteral("program")));
    scheme.SetChoice(Choice::System);
    // Nothing owns the portal name on this bus, so there is no portal value, and DarkSystem's dark
    // window decides.
    EXPECT_EQ(scheme.PortalValue(), std::nullopt);
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Dark);
    // Its own palette, not the system's: the look's text on the look's body.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x1e, 0x22, 0x27));

    // Resetting the look and the system palette first means the second scheme's result comes from
    // LightSystem and not from what the first scheme set.
    QvLook::SetVariant(Variant::Light);
    QApplication::setPalette(LightSystem);
    TQvColorScheme light(nullptr, Connect(QStringLiteral("program")));
    light.SetChoice(Choice::System);
    EXPECT_EQ(QvLook::CurrentVariant(), Variant::Light);
    // This is the look's light text colour, which differs from LightSystem's own text colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(0x1f, 0x23, 0x29));
}

}

#include "colorscheme_test.moc"
