#pragma once

#include "windows/look.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <optional>

class QDBusMessage;

// Chooses the look's variant from the user's choice and the desktop's colour scheme, and applies it.
// The desktop's scheme is the settings portal's org.freedesktop.appearance color-scheme where a portal
// runs (followed while the program runs), else the lightness of the system palette at the start.
class TQvColorScheme final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvColorScheme)

public:
    // As the settings store it.
    enum class Choice { System = 0, Light = 1, Dark = 2 };

    // The system palette is the application's palette before the first variant is applied.
    explicit TQvColorScheme(QObject *owner, const QDBusConnection &bus = QDBusConnection::sessionBus());

    // A stored number outside the choices follows the desktop.
    static Choice ChoiceOf(int stored);
    // The portal's value: 1 prefers dark, 2 prefers light, 0 (or none) leaves it to the palette.
    static QvLook::Variant Resolve(Choice choice, std::optional<uint> portal, const QPalette &system);
    static bool IsDark(const QPalette &palette);

    void SetChoice(Choice choice);
    // The desktop changed its palette.
    void SetSystemPalette(const QPalette &palette);
    std::optional<uint> PortalValue() const { return m_portal; }

private Q_SLOTS:
    // Connected by name: QtDBus offers no other way to follow a bus signal.
    void PortalSettingChanged(const QDBusMessage &message);

private:
    void ReadPortal();
    void Apply();

    QDBusConnection m_bus;
    Choice m_choice = Choice::System;
    std::optional<uint> m_portal;
    QPalette m_system;
};
