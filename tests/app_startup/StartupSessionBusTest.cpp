// The sanitized app started by hand (a display, no session bus, none of the scripts' settings)
// starts no bus: libdbus would fork the app to run dbus-launch, and under the sanitizers that
// fork can hang on a sanitizer lock before its exec and outlive the app. The X platform opens
// the bus before the first frame, so a run to that frame shows whether a bus was started.
#include "support/LeakProbe.h"
#include "support/TestSupport.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>

namespace {

// Processes whose environment holds `marker`: what the app forked, and whatever those started.
QList<qint64> startupBusProcessesMarked(const QByteArray &marker)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (isPid && environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker))
            found << pid;
    }
    return found;
}

TEST(StartupSessionBus, ASanitizedAppWithADisplayAndNoBusStartsNone)
{
    if (!testsupport::kLeakChecked)
        GTEST_SKIP() << "only the sanitized app stops the bus start itself; a normal build keeps libdbus's own";
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.error().isEmpty()) << display.error().toStdString();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString runtime = scratch.filePath(QStringLiteral("runtime"));
    const QString bin = scratch.filePath(QStringLiteral("bin"));
    const QString started = scratch.filePath(QStringLiteral("bus-started"));
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(bin));
    // libdbus runs dbus-launch from its own folder, else from PATH; this one only says it ran.
    QFile launcher(bin + QStringLiteral("/dbus-launch"));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write(QStringLiteral("#!/bin/sh\necho \"$@\" >>'%1'\nexit 1\n").arg(started).toUtf8());
    launcher.close();
    launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Nothing of the scripts' or the suite's: no bus address, a runtime folder without a bus.
    QProcessEnvironment environment = display.environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("BRIGHTWICK_HOME"), scratch.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("BRIGHTWICK_OFFLINE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BRIGHTWICK_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    environment.remove(QStringLiteral("BRIGHTWICK_SCREENSHOT_AFTER_MS"));
    // A fork that never gets to its exec keeps the app's environment: this marks it.
    const QByteArray marker = "BW_STARTUP_BUS_RUN=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    environment.insert(QStringLiteral("BW_STARTUP_BUS_RUN"), QString::fromLatin1(marker.mid(marker.indexOf('=') + 1)));

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(BW_APP_PROGRAM), {});
    if (!app.waitForFinished(testsupport::scaled(120000))) {
        app.kill();
        app.waitForFinished();
    }
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();

    QFile bus(started);
    EXPECT_FALSE(bus.exists()) << "a bus was started: dbus-launch "
                               << (bus.open(QIODevice::ReadOnly) ? bus.readAll().toStdString() : std::string());
    const QList<qint64> left = startupBusProcessesMarked(marker);
    EXPECT_TRUE(left.isEmpty()) << left.size() << " process(es) of the app left after it ended";
    for (const qint64 pid : left)
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace
