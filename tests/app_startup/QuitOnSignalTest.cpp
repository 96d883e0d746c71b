// The app's own program ended by SIGTERM, SIGINT or SIGHUP (a desktop session ending, ^C, a
// closed terminal) while its launch's requests run: it ends as a close of its window ends it.
// Each of its transfers is ended by the app itself: the welcome picture's part, which cannot be
// resumed, is removed (the process's exit would close the connections but leave the part), and
// the process exits 0 with nothing of the sanitizers said, so the sanitized build's leak check
// ran and found nothing. A second signal of the same kind while the end is under way changes
// nothing.
#include "support/HeldPort.h"
#include "support/HostilePeer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDirIterator>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>

using namespace std::chrono_literals;

namespace {

// What the peer saw: requests held unanswered, pictures streamed, and of each how many
// connections the app ended.
struct QuitSignalTraffic {
    std::atomic<int> held{0};
    std::atomic<int> heldLeft{0};
    std::atomic<int> streaming{0};
    std::atomic<int> streamingLeft{0};
};

QByteArray quitSignalReply(const QByteArray &contentType, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}

// A picture whose bytes come slowly and never end (its length unsaid, so the connection's end
// would end it): well under the app's ceiling for a picture for as long as any run takes.
void streamQuitSignalPicture(testsupport::HostilePeer::Connection &connection, QuitSignalTraffic &traffic)
{
    if (!connection.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n"
                         + testsupport::imageBytes(Qt::red, QSize(8, 8)).left(33)))
        return;
    bool counted = false;
    while (connection.pause(20)) {
        if (!connection.send(QByteArray(1024, '\0'))) {
            ++traffic.streamingLeft;
            return;
        }
        if (!counted) {
            counted = true;
            ++traffic.streaming;
        }
    }
}

// Every server of the app at one peer: the activity list (none, or two pictures), the welcome
// picture's period and address, the pictures, and the request at `hold`, read and never
// answered. Anything else is not found.
testsupport::HostilePeer::Behaviour quitSignalServers(QuitSignalTraffic &traffic, bool withActivities, const QByteArray &hold)
{
    return [&traffic, withActivities, hold](testsupport::HostilePeer::Connection &connection) {
        for (;;) {
            const QByteArray request = connection.readRequest();
            if (request.isEmpty())
                return;
            const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1).split('?').first();
            const qsizetype host = request.indexOf("\r\nHost: ") + 8;
            const QByteArray base = "http://" + request.mid(host, request.indexOf("\r\n", host) - host);
            if (path == hold) {
                ++traffic.held;
                connection.awaitClose();
                // Not the peer's own end at the test's close.
                if (connection.pause(0))
                    ++traffic.heldLeft;
                return;
            }
            if (path == "/activity/getActivityInfoList") {
                const QByteArray activities =
                    withActivities ? R"([{"PKID":"1","PictureUrl":")" + base + R"(/pic/one.png","URL":"http://example.org/a","Params":"","BtnPicUrl":""},)"
                                         + R"({"PKID":"2","PictureUrl":")" + base + R"(/pic/two.png","URL":"http://example.org/b","Params":"","BtnPicUrl":""}])"
                                   : QByteArray("[]");
                connection.send(quitSignalReply("application/json", R"({"code":200,"msg":"","result":)" + activities + "}"));
            } else if (path == "/SettingInterface.asmx/getWelcomePagePic") {
                const QByteArray result = R"({"result":"success","msg":{"welcomePagePicUrl":")" + base
                                          + R"(/welcome.png","startTime":"2000-01-01 00:00:00","endTime":"2999-12-31 23:59:59"}})";
                connection.send(quitSignalReply("text/xml; charset=utf-8",
                                                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string xmlns=\"http://tempuri.org/\">"
                                                    + result + "</string>"));
            } else if (path == "/welcome.png" || path.startsWith("/pic/")) {
                return streamQuitSignalPicture(connection, traffic);
            } else {
                connection.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            }
        }
    };
}

// The parts of downloads under the app's home (their files end so while they run).
QStringList quitSignalDownloadParts(const QString &home)
{
    QStringList parts;
    QDirIterator found(home, {QStringLiteral("*.download")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        parts << found.next();
    return parts;
}

TEST(QuitOnSignal, TheAppEndsAsAWindowCloseEndsItWhileItsRequestsRun)
{
    // The launch asks for the activities and the welcome picture's period at once. With
    // activities, their pictures load and the login waits for the pop-up to close; without, the
    // login goes out at once while the welcome picture downloads into its part.
    const QByteArray welcomeQuery = "/SettingInterface.asmx/getWelcomePagePic";
    const QByteArray login = "/publicV4/loginV4";
    const struct {
        const char *name;
        int signal;
        bool activities;
        QByteArray hold;
    } cases[] = {
        {"SIGTERM: pictures load, a POST awaits its answer", SIGTERM, true, welcomeQuery},
        {"SIGTERM: a download to a part, the login awaits its answer", SIGTERM, false, login},
        {"SIGINT: pictures load, a POST awaits its answer", SIGINT, true, welcomeQuery},
        {"SIGHUP: a download to a part, the login awaits its answer", SIGHUP, false, login},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QuitSignalTraffic traffic;
        testsupport::HostilePeer peer(quitSignalServers(traffic, c.activities, c.hold));
        const testsupport::HeldPort fileServerPort;
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString home = scratch.filePath(QStringLiteral("home"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("BRIGHTWICK_HOME"), home);
        for (const char *server : {"JSON", "JSON2", "JSON_PLAIN", "SOAP", "SOAP2", "RESOURCE", "SMS", "APPSTORE", "SHARE", "DOWNLOAD"})
            environment.insert(QStringLiteral("BRIGHTWICK_URL_") + QLatin1String(server), peer.url(QString()));
        environment.insert(QStringLiteral("BRIGHTWICK_FILE_SERVER_PORT"), QString::number(fileServerPort.port()));
        const QString noProxy = environment.value(QStringLiteral("no_proxy"));
        environment.insert(QStringLiteral("no_proxy"), noProxy + (noProxy.isEmpty() ? "" : ",") + QStringLiteral("127.0.0.1,localhost"));
        for (const char *variable : {"BRIGHTWICK_OFFLINE", "BRIGHTWICK_EXIT_AT_FIRST_PAINT", "BRIGHTWICK_SCREENSHOT_AFTER_MS"})
            environment.remove(QLatin1String(variable));

        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        // The signals as a fresh session has them, whatever this test inherited (a run started
        // in the background ignores SIGINT, and the app keeps a signal ignored from its start).
        app.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
        });
        app.start(QStringLiteral(BW_APP_PROGRAM), {});
        ASSERT_TRUE(app.waitForStarted()) << app.errorString().toStdString();

        const auto running = [&] {
            return (traffic.held > 0 && traffic.streaming > 0 && (c.activities || !quitSignalDownloadParts(home).isEmpty()))
                   || app.state() == QProcess::NotRunning;
        };
        testsupport::waitFor(running, 20s);
        ASSERT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();

        ::kill(pid_t(app.processId()), c.signal);
        // Once the app has begun to end its transfers, the same signal again.
        const auto ending = [&] {
            return traffic.heldLeft + traffic.streamingLeft > 0 || app.state() == QProcess::NotRunning;
        };
        testsupport::waitFor(ending, 20s);
        if (app.state() == QProcess::Running)
            ::kill(pid_t(app.processId()), c.signal);
        if (!app.waitForFinished(testsupport::scaled(60000))) {
            app.kill();
            app.waitForFinished();
        }
        const QByteArray output = app.readAll();
        const std::string told = output.right(6000).toStdString();
        // An app that did not end cleanly says why here.
        ASSERT_EQ(app.exitStatus(), QProcess::NormalExit) << told;
        ASSERT_EQ(app.exitCode(), 0) << told;
        for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
            EXPECT_FALSE(output.contains(report)) << told;
        const QStringList parts = quitSignalDownloadParts(home);
        EXPECT_TRUE(parts.isEmpty()) << "parts that cannot be resumed were left: " << parts.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
