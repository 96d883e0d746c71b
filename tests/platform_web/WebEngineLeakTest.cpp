// The leak suppressions keep the web engine's own process-wide objects out of the sanitized
// suite's report. The engine calls the app's overrides (the navigation check of the app's
// page) from inside its own code, so the engine's frames sit under everything the app
// allocates there: a leak of the app's in such a call must still be reported, however the
// stack is unwound, and a run of the engine that keeps whole stacks (where the suppression
// would hide it) must fail.
#include "platform/webengine/WebEngineBackend.h"

#include "support/LeakProbe.h"
#include "support/TestSupport.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace {

void *volatile webEngineLeakSink = nullptr;

__attribute__((noinline)) void webEngineLeakProbeLosesAnObject()
{
    webEngineLeakSink = new std::array<char, 48>();
    webEngineLeakSink = nullptr;
}

// A page whose navigation check, called by the engine, loses one object the first time.
class WebEngineLeakingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    bool asked = false;

protected:
    bool acceptNavigationRequest(const QUrl &, NavigationType, bool) override
    {
        if (!asked)
            webEngineLeakProbeLosesAnObject();
        asked = true;
        return true;
    }
};

} // namespace

// Run only by the test below, in processes of their own: it leaks on purpose.
TEST(WebEngineLeakTest, DISABLED_ProbeLosesAnObjectInTheEnginesNavigationCheck)
{
    QWebEngineView view;
    auto *page = new WebEngineLeakingPage(platform::WebEngineBackend::profile(), &view);
    view.setPage(page);
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
    page->setHtml(QStringLiteral("<p>班级主页</p>"));
    ASSERT_TRUE(testsupport::waitFor([&] { return loaded; }, std::chrono::seconds(120)));
    EXPECT_TRUE(page->asked);
}

TEST(WebEngineLeakTest, ALeakInTheEnginesCallIntoTheAppIsReportedUnderTheSuppressions)
{
    if (!testsupport::kLeakChecked)
        GTEST_SKIP() << "leak checking needs the sanitized build (scripts/test.sh --sanitize)";
    ASSERT_FALSE(qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR").isEmpty());
    for (const bool fullUnwind : {false, true}) {
        // The engine frees some objects through a base of another size (see tests/CMakeLists.txt).
        const testsupport::LeakProbeRun probe = testsupport::runLeakProbe(
            QStringLiteral("WebEngineLeakTest.DISABLED_ProbeLosesAnObjectInTheEnginesNavigationCheck"), fullUnwind,
            QStringLiteral("new_delete_type_mismatch=0"));
        ASSERT_TRUE(probe.finished) << fullUnwind;
        const QString &report = probe.report;
        EXPECT_NE(probe.exitCode, 0) << fullUnwind;
        EXPECT_TRUE(report.contains(QLatin1String("Direct leak of 48 byte(s) in 1 object(s)")))
            << fullUnwind << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String("webEngineLeakProbeLosesAnObject"))) << fullUnwind << report.toStdString();
        // And only it: the engine's own objects stay suppressed.
        EXPECT_EQ(report.count(QLatin1String("leak of")), 1) << fullUnwind << report.toStdString();
    }
}

TEST(WebEngineLeakTest, TheEngineRunWithWholeStacksFailsInsteadOfHidingTheLeak)
{
    if (!testsupport::kLeakChecked)
        GTEST_SKIP() << "leak checking needs the sanitized build (scripts/test.sh --sanitize)";
    ASSERT_FALSE(qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR").isEmpty());
    // The sanitizer's own depth, as a suite gets it that tests/CMakeLists.txt does not mark as
    // running the engine.
    const testsupport::LeakProbeRun probe = testsupport::runLeakProbe(
        QStringLiteral("WebEngineLeakTest.DISABLED_ProbeLosesAnObjectInTheEnginesNavigationCheck"), false,
        QStringLiteral("new_delete_type_mismatch=0"), QStringLiteral("malloc_context_size=30"));
    ASSERT_TRUE(probe.finished);
    EXPECT_NE(probe.exitCode, 0) << probe.report.toStdString();
    EXPECT_TRUE(probe.report.contains(QLatin1String(testsupport::kEngineStacksFailure))) << probe.report.toStdString();
}
