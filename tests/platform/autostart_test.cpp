/*
 * Checks that the session's autostart entry is written or removed only when the program counts as
 * installed, that is, when the marker file sits among its resources. The test points
 * XDG_CONFIG_HOME at a temporary folder so the entry lands there. It switches the installed
 * program between empty and a path with SetInstalledProgram and calls Apply each way. At the end
 * it puts the installed program and the variable back for the tests that follow.
 */
#include "platform/autostart.h"

#include <QFile>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// Only a program whose resources carry the installer's marker writes the session's entry; any other
// copy leaves whatever entry there is alone.
TEST(AutoStartTest, OnlyAnInstalledProgramTouchesTheEntry)
{
    TestAppFolder resources;
    const QString program = QStringLiteral("/opt/orvella/orvella");
    EXPECT_TRUE(QvAutoStart::InstalledProgram(resources.Path(), program).isEmpty());
    resources.Write(QString::fromLatin1(QvAutoStart::InstalledMarker), "");
    EXPECT_EQ(QvAutoStart::InstalledProgram(resources.Path(), program), program);

    TestAppFolder config;
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    // This must come before EntryPath, so that the entry path lies inside the temporary folder,
    // the same file the test writes next.
    qputenv("XDG_CONFIG_HOME", config.Path().toUtf8());
    const QString entry = QvAutoStart::EntryPath();
    const QByteArray other = "[Desktop Entry]\nExec=\"/usr/bin/orvella\"\n";
    config.Write(QStringLiteral("autostart/orvella.desktop"), other);

    QvAutoStart::SetInstalledProgram(QString());
    QvAutoStart::Apply(true);
    EXPECT_EQ(config.Read(QStringLiteral("autostart/orvella.desktop")), other) << "a trial copy points it at itself";
    QvAutoStart::Apply(false);
    EXPECT_TRUE(QFile::exists(entry)) << "a trial copy removes the installed program's entry";

    QvAutoStart::SetInstalledProgram(program);
    QvAutoStart::Apply(true);
    EXPECT_TRUE(config.Read(QStringLiteral("autostart/orvella.desktop"))
                    .contains("Exec=" + QvAutoStart::ExecValue(program).toUtf8() + "\n"));
    QvAutoStart::Apply(false);
    EXPECT_FALSE(QFile::exists(entry));

    QvAutoStart::SetInstalledProgram(QvAutoStart::ExecutablePath());
    qputenv("XDG_CONFIG_HOME", previousConfig);
}

}
