// A termination signal takes the road a close of the phone's window takes: the window gets the
// close event a desktop sends, the event loop ends once, and whatever comes second (the window's
// own close, the same signal again) adds nothing to the end already under way.
#include "support/TestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <csignal>

namespace {

const char *const kTerminationOrder = "BW_TERMINATION_ORDER";

// Counts the close events the phone's window gets; `during` runs inside the first.
class CloseCounter : public QObject {
public:
    int closes = 0;
    std::function<void()> during;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && ++closes == 1 && during)
            during();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Run only as a child of the test below, in a process of its own: its event loop ends for good.
TEST(TerminationSignals, DISABLED_ChildEndsItsLoopOnce)
{
    const QString order = qEnvironmentVariable(kTerminationOrder);
    platform::TerminationSignals::install();
    QWidget *window = platform::Screen::main().display();
    window->show();
    CloseCounter counter;
    window->installEventFilter(&counter);
    int quits = 0;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&quits] { ++quits; });

    QTimer::singleShot(0, [&] {
        if (order == QLatin1String("window, then signal")) {
            window->close();
            std::raise(SIGTERM);
        } else if (order == QLatin1String("signal, then window")) {
            std::raise(SIGTERM);
            counter.during = [window] { window->close(); };
        } else {
            // The same signal while the first is being read, and again while the windows close.
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            counter.during = [] { std::raise(SIGTERM); };
        }
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(counter.closes, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->isVisible());

    // Past the loop's end, as the program tears down: a signal then is only noted.
    std::raise(SIGTERM);
    QEventLoop teardown;
    QTimer::singleShot(50, &teardown, [&teardown] { teardown.exit(7); });
    EXPECT_EQ(teardown.exec(), 7);
    EXPECT_EQ(counter.closes, 1);
    window->removeEventFilter(&counter);
}

TEST(TerminationSignals, ASignalEndsTheLoopAsTheWindowsCloseDoesAndOnlyOnce)
{
    for (const char *order : {"window, then signal", "signal, then window", "the signal thrice"}) {
        SCOPED_TRACE(order);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kTerminationOrder), QLatin1String(order));
        const testsupport::ChildTestRun run = testsupport::runOwnTest(QStringLiteral("TerminationSignals.DISABLED_ChildEndsItsLoopOnce"), environment);
        const std::string told = run.output.right(6000).toStdString();
        ASSERT_TRUE(run.finished) << told;
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << told;
        EXPECT_EQ(run.exitCode, 0) << told;
        EXPECT_TRUE(run.passedOne()) << told;
    }
}
