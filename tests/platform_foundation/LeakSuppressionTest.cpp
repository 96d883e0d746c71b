// The leak suppressions of the sanitized suite (scripts/lsan-suppressions.txt) name
// allocations made inside system libraries. They must never hide a leak of our own, least
// of all one made in a callback of Qt's event loop: that loop runs on GLib's dispatcher,
// so GLib's frames sit under every such allocation once the stack is unwound in full.

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakSuppressionSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakSuppressionSanitized = true;
#else
constexpr bool kLeakSuppressionSanitized = false;
#endif
#else
constexpr bool kLeakSuppressionSanitized = false;
#endif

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
    if (!kLeakSuppressionSanitized)
        GTEST_SKIP() << "leak checking needs the sanitized build (scripts/test.sh --sanitize)";
    const QString source = qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1"));
    // Full unwinding reaches through the system libraries that keep no frame pointers.
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=%1/scripts/lsan-suppressions.txt:fast_unwind_on_malloc=0:"
                                      "print_suppressions=0")
                           .arg(source));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=LeakSuppressionTest.DISABLED_ProbeLosesAnObjectInAnEventLoopCallback")});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QString report = QString::fromUtf8(probe.readAllStandardError());
    EXPECT_NE(probe.exitCode(), 0);
    EXPECT_TRUE(report.contains(QLatin1String("Direct leak of 48 byte(s) in 1 object(s)"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("leakSuppressionProbeLosesAnObject"))) << report.toStdString();
    // And only it: the start-up of a window program leaves nothing else unsuppressed.
    EXPECT_EQ(report.count(QLatin1String("leak of")), 1) << report.toStdString();
}
