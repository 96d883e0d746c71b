// What the app loads before its launch screen's first frame: the program is run to that frame
// under the dynamic linker's file log. Libraries whose work comes later are opened late (see
// platform/foundation/LateLibrary.h); linking one again, or a plugin that brings one, puts it
// back in front of the first frame, which each costs milliseconds there.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// What the app printed, run to its first frame with `extra` in its environment, under
// `wrapper` (a program and its arguments) when one is given.
QString outputUpToTheFirstFrame(const QStringList &extra, const QStringList &wrapper, int *exitCode)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("BRIGHTWICK_HOME"), home.path());
    environment.insert(QStringLiteral("BRIGHTWICK_OFFLINE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BRIGHTWICK_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    for (const QString &variable : extra)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    environment.remove(QStringLiteral("BRIGHTWICK_SCREENSHOT_AFTER_MS"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    if (wrapper.isEmpty())
        app.start(QStringLiteral(BW_APP_PROGRAM), {});
    else
        app.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(BW_APP_PROGRAM)});
    if (!app.waitForFinished(testsupport::scaled(60000))) {
        app.kill();
        app.waitForFinished();
    }
    *exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    return QString::fromLocal8Bit(app.readAll());
}

// Loaded files of the run (their names, or paths for what was opened by path).
QStringList filesLoadedUpToTheFirstFrame(int *exitCode)
{
    const QString output = outputUpToTheFirstFrame({QStringLiteral("LD_DEBUG=files")}, {}, exitCode);
    // "  1234:	file=libQt6Gui.so.6 [0];  needed by ..." or "...;  dynamically loaded by ..."
    static const QRegularExpression loaded(QStringLiteral(R"(\bfile=(\S+) \[\d+\];\s+(needed|dynamically loaded) by)"));
    QStringList files;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch match = loaded.match(line); match.hasMatch())
            files << match.captured(1);
    }
    return files;
}

TEST(StartupLibraries, NoneWhoseWorkComesLaterIsLoadedBeforeTheFirstFrame)
{
    int exitCode = -1;
    const QStringList files = filesLoadedUpToTheFirstFrame(&exitCode);
    ASSERT_EQ(exitCode, 0) << "the app did not reach its first frame";
    ASSERT_FALSE(files.filter(QStringLiteral("libQt6Widgets")).isEmpty()) << "the linker's file log was not read";

    // Each row: a part of a file name, and what it is there for.
    const struct {
        const char *file;
        const char *work;
    } later[] = {
        {"libQt6WebEngine", "web views"},
        {"libQt6Multimedia", "sound, recording and video"},
        {"libvlc", "live streams"},
        {"libavformat", "movie export"},
        {"libxml2", "SOAP replies"},
        {"libqt6keychain", "the keychain"},
        {"libmp3lame", "voice note MP3"},
        {"libopencore-amrnb", "AMR voice notes"},
        {"libQt6Svg", "pictures without a bitmap"},
        {"libqsvg", "SVG through Qt's image reader or icons"},
        {"libQt6Network", "requests and picture downloads"},
        {"libgssapi_krb5", "Qt Network's Kerberos"},
        {"libproxy", "Qt Network's proxy lookup"},
        {"libssl", "the file server's TLS"},
        // Our own late libraries open with their work, after the first frame.
        {"libplatform_", "our late platform libraries"},
        {"libbrightwick_", "our late area libraries"},
    };
    for (const auto &row : later) {
        EXPECT_TRUE(files.filter(QLatin1String(row.file)).isEmpty())
            << row.file << " (" << row.work << ") is loaded before the first frame: "
            << files.filter(QLatin1String(row.file)).join(QLatin1Char(' ')).toStdString();
    }
}

// Nothing on the launch screen holds an emoji, so the colour emoji font (a 10 MB file whose
// every glyph is a PNG) is not opened before the first frame.
TEST(StartupLibraries, TheColourEmojiFontIsNotOpenedBeforeTheFirstFrame)
{
    int exitCode = -1;
    // LeakSanitizer cannot run under a tracer: a sanitized app is traced without it.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    const QString trace = outputUpToTheFirstFrame(
        {QStringLiteral("ASAN_OPTIONS=%1%2detect_leaks=0").arg(asan, asan.isEmpty() ? QString() : QStringLiteral(":"))},
        {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-e"), QStringLiteral("trace=open,openat")}, &exitCode);
    ASSERT_EQ(exitCode, 0) << "the app did not reach its first frame";
    const QStringList fonts = trace.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral(R"re(\.(ttf|ttc|otf)")re")));
    ASSERT_FALSE(fonts.isEmpty()) << "no font file was opened: the trace was not read";
    EXPECT_TRUE(fonts.filter(QStringLiteral("NotoColorEmoji")).isEmpty()) << fonts.join(QLatin1Char('\n')).toStdString();
}

} // namespace
