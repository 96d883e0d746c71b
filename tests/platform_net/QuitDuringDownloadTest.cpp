#include "NetTestHelpers.h"

#include "platform/foundation/Sandbox.h"
#include "support/EndlessBody.h"
#include "support/WebTestServer.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using platform::HttpRequest;
using namespace std::chrono_literals;

namespace {

const char *const kQuitTestUrl = "BW_QUIT_TEST_URL";
const char *const kQuitTestFile = "BW_QUIT_TEST_FILE";
const char *const kQuitTestWay = "BW_QUIT_TEST_WAY";

} // namespace

// Run only as a child of the test below: starts a download to a file and ends the program
// while it runs, by returning from main (the application object goes, then the statics) or
// by exit() from inside the event loop.
TEST(QuitDuringDownloadChild, DISABLED_EndsTheProgramWhileADownloadRuns)
{
    // Held by the queue alone, as the app's downloads are.
    std::weak_ptr<HttpRequest> running;
    auto received = std::make_shared<qint64>(0);
    {
        auto download = HttpRequest::create(QUrl(qEnvironmentVariable(kQuitTestUrl)));
        download->setDownloadDestinationPath(qEnvironmentVariable(kQuitTestFile));
        download->setBytesReceivedCallback([received](HttpRequest &, qint64 bytes, qint64) { *received += bytes; });
        download->startAsynchronous();
        running = download;
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return *received > 0; }, kMustCome));
    ASSERT_FALSE(running.expired() || running.lock()->isEnded());
    if (qEnvironmentVariable(kQuitTestWay) != QLatin1String("exit"))
        return;
    // exit() runs no destructor of main's: the run's home would stay behind.
    QDir(platform::Sandbox::home()).removeRecursively();
    QTimer::singleShot(0, [] {
        std::puts("exiting from the event loop");
        std::fflush(stdout);
        std::exit(0);
    });
    testsupport::spin(10s);
    FAIL() << "exit() did not end the program";
}

TEST(QuitDuringDownloadTest, TheProgramEndsCleanlyWhileADownloadToAFileRuns)
{
    // A picture's head, then zeros at a steady pace: a download that is still running when the
    // program ends.
    WebTestServer server;
    server.server.Get("/welcome.png", [](const httplib::Request &, httplib::Response &res) {
        testsupport::EndlessBody body;
        body.chunk = QByteArray(64 * 1024, '\0');
        body.pause = 1ms;
        body.contentType = "image/png";
        body.head = testsupport::imageBytes(Qt::red, QSize(8, 8)).left(33);
        testsupport::serveEndlessBody(res, body);
    });
    server.start();
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("welcomePicture.png"));

    for (const QString &way : {QStringLiteral("return"), QStringLiteral("exit")}) {
        SCOPED_TRACE(way.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kQuitTestUrl), server.url("/welcome.png"));
        environment.insert(QString::fromLatin1(kQuitTestFile), destination);
        environment.insert(QString::fromLatin1(kQuitTestWay), way);
        // What is asked here is that the end touches no freed or destroyed object. A program
        // ended mid-transfer leaves Qt's network thread's objects to the system, which the leak
        // checker reports or not by the thread's timing; leaks are the other suites' business.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
        const testsupport::ChildTestRun run =
            testsupport::runOwnTest(QStringLiteral("QuitDuringDownloadChild.*"), environment);
        const std::string told = run.output.right(6000).toStdString();
        ASSERT_TRUE(run.finished) << told;
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << told;
        EXPECT_EQ(run.exitCode, 0) << told;
        EXPECT_FALSE(run.output.contains("AddressSanitizer")) << told;
        EXPECT_FALSE(run.output.contains("LeakSanitizer")) << told;
        EXPECT_FALSE(run.output.contains("runtime error")) << told;
        if (way == QLatin1String("exit")) {
            EXPECT_TRUE(run.output.contains("exiting from the event loop")) << told;
        } else {
            EXPECT_TRUE(run.passedOne()) << told;
            // The download could not have been resumed: its partial file went with it.
            EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral(".download")));
        }
        EXPECT_FALSE(QFileInfo::exists(destination));
        QFile::remove(destination + QStringLiteral(".download"));
    }
}
