/*
 * Chooses light or dark for QvLook from three inputs: the user's stored choice, the settings
 * portal's color-scheme value and the lightness of the system palette. Every setter stores its
 * input and calls Apply, which resolves all three again, so the inputs may arrive in any order.
 * The constructor subscribes to the portal's SettingChanged signal and then asks for the current
 * value asynchronously. Without a connected bus, only the choice and the palette count.
 */
#include "windows/colorscheme.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");

// Read wraps the value in one variant more than SettingChanged does; either is unwrapped.
std::optional<uint> SchemeValue(QVariant value)
{
    // The loop peels off however many QDBusVariant layers there are.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // A value that is not a number gives nullopt, which Resolve treats like no portal.
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

}

TQvColorScheme::TQvColorScheme(QObject *owner, const QDBusConnection &bus)
    : QObject(owner)
    , m_bus(bus)
    , m_system(QGuiApplication::palette())
{
    // m_portal stays empty here, so the palette decides.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(PortalSettingChanged(QDBusMessage)));
    ReadPortal();
}

TQvColorScheme::Choice TQvColorScheme::ChoiceOf(int stored)
{
    // Stored 2 gives Dark, while 5 or -1 gives System.
    return stored == int(Choice::Light) || stored == int(Choice::Dark) ? Choice(stored) : Choice::System;
}

QvLook::Variant TQvColorScheme::Resolve(Choice choice, std::optional<uint> portal, const QPalette &system)
{
    switch (choice) {
    case Choice::Light:
        return QvLook::Variant::Light;
    case Choice::Dark:
        return QvLook::Variant::Dark;
    case Choice::System:
        break;
    }
    // An empty optional compares unequal to both values, so no portal, like 0, falls through to
    // the palette.
    if (portal == 1u)
        return QvLook::Variant::Dark;
    if (portal == 2u)
        return QvLook::Variant::Light;
    return IsDark(system) ? QvLook::Variant::Dark : QvLook::Variant::Light;
}

bool TQvColorScheme::IsDark(const QPalette &palette)
{
    // Dark when the windows are darker than the text written on them.
    return palette.color(QPalette::Active, QPalette::Window).lightness()
        < palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

void TQvColorScheme::SetChoice(Choice choice)
{
    m_choice = choice;
    Apply();
}

void TQvColorScheme::SetSystemPalette(const QPalette &palette)
{
    m_system = palette;
    Apply();
}

void TQvColorScheme::PortalSettingChanged(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    // The portal sends changes for all namespaces and keys; only appearance's color-scheme matters
    // here.
    if (args.size() != 3 || args.at(0).toString() != AppearanceNamespace || args.at(1).toString() != ColorSchemeKey)
        return;
    m_portal = SchemeValue(args.at(2));
    Apply();
}

void TQvColorScheme::ReadPortal()
{
    // Asking a portal that is not running would start one, or wait for the bus to give up: only a
    // running one is asked, and without waiting for it.
    const QDBusReply<bool> running = m_bus.interface()->isServiceRegistered(PortalService);
    // A failed query counts as not running.
    if (!running.isValid() || !running.value())
        return;
    QDBusMessage read
        = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    read << AppearanceNamespace << ColorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        // The watcher is freed after this slot returns; as a child of this object, one that never
        // finishes goes with it.
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // A portal without the setting answers with an error: the palette decides then.
        if (reply.isError())
            return;
        m_portal = SchemeValue(reply.argumentAt(0));
        Apply();
    });
}

void TQvColorScheme::Apply()
{
    QvLook::SetVariant(Resolve(m_choice, m_portal, m_system));
}
