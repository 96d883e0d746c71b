// The leak suppressions of the sanitized suite (scripts/lsan-suppressions.txt) name
// allocations made inside system libraries. They must never hide a leak of our own, least
// of all one made in a callback of Qt's event loop: that loop runs on GLib's dispatcher,
// so GLib's frames sit under every such allocation once the stack is unwound in full.

#include "support/LeakProbe.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace {

void *volatile leakSuppressionSink = nullptr;

__attribute__((noinline)) void leakSuppressionProbeLosesAnObject()
{
    leakSuppressionSink = new std::array<char, 48>();
    leakSuppressionSink = nullptr;
}

} // namespace

// Run only by the test below, in a process of its own: it leaks on purpose.
TEST(LeakSuppressionTest, DISABLED_ProbeLosesAnObjectInAnEventLoopCallback)
{
    bool done = false;
    QTimer::singleShot(0, [&done] {
        leakSuppressionProbeLosesAnObject();
        done = true;
    });
    ASSERT_TRUE(testsupport::waitFor([&done] { return done; }));
}

TEST(LeakSuppressionTest, ALeakInAnEventLoopCallbackIsReportedUnderTheSuppressions)
{
    if (!testsupport::kLeakChecked)
        GTEST_SKIP() << "leak checking needs the sanitized build (scripts/test.sh --sanitize)";
    ASSERT_FALSE(qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR").isEmpty());
    // Full unwinding reaches through the system libraries that keep no frame pointers.
    const testsupport::LeakProbeRun probe = testsupport::runLeakProbe(
        QStringLiteral("LeakSuppressionTest.DISABLED_ProbeLosesAnObjectInAnEventLoopCallback"), true);
    ASSERT_TRUE(probe.finished);
    const QString &report = probe.report;
    EXPECT_NE(probe.exitCode, 0);
    EXPECT_TRUE(report.contains(QLatin1String("Direct leak of 48 byte(s) in 1 object(s)"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("leakSuppressionProbeLosesAnObject"))) << report.toStdString();
    // And only it: the start-up of a window program leaves nothing else unsuppressed.
    EXPECT_EQ(report.count(QLatin1String("leak of")), 1) << report.toStdString();
}
