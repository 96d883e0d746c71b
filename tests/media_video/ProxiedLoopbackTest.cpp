#include "support/HeldPort.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

// A desktop set up for a proxy (here one that is gone) still plays what the app serves itself
// on loopback: a downloaded film from its file server through GStreamer, and an HTTP stream
// through libvlc. Both players read http_proxy and never no_proxy; each test runs in a process
// of its own that starts with the proxy in its environment, as the app does.
TEST(ProxiedLoopback, TheFilesServersFilmAndAStreamPlayPastAProxy)
{
    const testsupport::HeldPort nobodyListens;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(nobodyListens.port()));
    environment.remove(QStringLiteral("HTTP_PROXY"));
    for (const QString &test : {QStringLiteral("VideoDownloadTest.PastTheThresholdThePlayerOpensOnTheGrowingFileAtItsWholeLength"),
                                QStringLiteral("LivePlayerTest.AnHttpStreamPlaysThroughLibvlcAndDrawsItsFrames")}) {
        SCOPED_TRACE(test.toStdString());
        const testsupport::ChildTestRun run = testsupport::runOwnTest(test, environment, std::chrono::minutes(3));
        EXPECT_TRUE(run.finished && run.exitStatus == QProcess::NormalExit && run.exitCode == 0 && run.passedOne())
            << run.output.right(3000).toStdString();
    }
}
