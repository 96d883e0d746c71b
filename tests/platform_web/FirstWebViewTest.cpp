// The first web view of a run on a real X display, opened as the app opens it (see
// probe/FirstWebViewProbe.cpp): the page joins the phone's window. Were the window made anew
// for it, the whole phone would be black until the new window's first frame. The tap that
// opens it shows the page's screen at once; the engine, whose first start takes over a second,
// comes behind it.
#include "platform/ui/WebView.h"

#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"
#include "support/WebTestServer.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const char kFirstWebViewColour[] = "#0a78c8";
// How much earlier than the view's own clock the probe may see the last moment without the
// engine: the view reads its clock just after the event that wakes it.
constexpr int kFirstWebViewWaitReadMs = 20;

// What the probe reported, a value per name ("message" lines gathered apart).
struct FirstWebViewReport {
    QMap<QString, QString> values;
    QStringList messages;
};

FirstWebViewReport firstWebViewReport(const QByteArray &output)
{
    FirstWebViewReport report;
    static const QRegularExpression line(QStringLiteral(R"(^(\S+) (.*)$)"));
    for (const QString &text : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        if (match.captured(1) == QLatin1String("message"))
            report.messages << match.captured(2);
        else
            report.values.insert(match.captured(1), match.captured(2));
    }
    return report;
}

} // namespace

TEST(FirstWebViewOnADisplay, ThePageJoinsThePhonesWindowAsItIs)
{
    WebTestServer server;
    server.server.Get("/portal", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::string("<!doctype html><html><body style=\"margin:0; background:") + kFirstWebViewColour
                            + "\"><h1>晨光幼儿园微门户</h1></body></html>",
                        "text/html; charset=utf-8");
    });
    server.start();
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.error().isEmpty()) << display.error().toStdString();

    QProcess probe;
    probe.setProcessEnvironment(display.environment());
    probe.start(QStringLiteral(BW_FIRST_WEB_VIEW_PROBE), {server.url("/portal"), QString::fromLatin1(kFirstWebViewColour)});
    const bool ended = probe.waitForFinished(testsupport::scaled(180000));
    const QByteArray output = probe.readAllStandardOutput();
    const std::string errors = probe.readAllStandardError().right(4000).toStdString();
    ASSERT_TRUE(ended) << output.toStdString() << errors;
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << errors;
    ASSERT_EQ(probe.exitCode(), 0) << "the page did not load: " << output.toStdString() << errors;

    const FirstWebViewReport report = firstWebViewReport(output);
    ASSERT_FALSE(report.values.value(QStringLiteral("window-before")).isEmpty()) << output.toStdString();
    EXPECT_EQ(report.values.value(QStringLiteral("window-after")).toStdString(),
              report.values.value(QStringLiteral("window-before")).toStdString())
        << "the phone's window was made anew for the page";
    bool measured = false;
    const int answerMs = report.values.value(QStringLiteral("tap-to-first-frame-ms")).toInt(&measured);
    ASSERT_TRUE(measured) << output.toStdString();
    EXPECT_GE(answerMs, 0) << "the page's screen was never painted";
    // The page's screen is painted before the engine starts. Only a frame that did not come
    // within the view's longest wait (a machine too loaded to paint) lets the engine go first,
    // and then the engine waited that long from the tap.
    const int notStartedMs = report.values.value(QStringLiteral("engine-not-started-ms")).toInt(&measured);
    ASSERT_TRUE(measured) << output.toStdString();
    if (report.values.value(QStringLiteral("engine-at-first-frame")) != QLatin1String("0")) {
        EXPECT_GE(notStartedMs, platform::WebView::kEngineWaitMs - kFirstWebViewWaitReadMs)
            << "the tap showed nothing until the engine had started (first frame " << answerMs << " ms after the tap)";
    }
    EXPECT_EQ(report.values.value(QStringLiteral("page-shown")).toStdString(), "1")
        << "the page's colour never showed in the phone's window";
    // Qt's and the engine's complaints about how the GL contexts were set up.
    for (const char *complaint : {"must be set before QCoreApplication", "initialized from a plugin",
                                  "OpenGL context creation failed"}) {
        EXPECT_TRUE(report.messages.filter(QLatin1String(complaint)).isEmpty())
            << report.messages.filter(QLatin1String(complaint)).join(QLatin1Char('\n')).toStdString();
    }
}
