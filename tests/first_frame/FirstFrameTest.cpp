// Work that waits for the phone's first frame. A process of its own: which frame is the first
// is state of the whole process, so these tests run in order on a screen that has not painted.
#include "support/TestSupport.h"

#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// Counts the phone's paint events and, while `swallow` is set, keeps them from everyone else.
class FirstFramePaints : public QObject {
public:
    bool swallow = false;
    int seen = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++seen;
        return swallow;
    }
};

// Declared first: the screen must not have painted yet.
TEST(FirstFrame, WithoutAFrameTheWorkComesAfterTheWaitAndNotForAGoneContext)
{
    platform::Screen &screen = platform::Screen::main();
    FirstFramePaints paints;
    paints.swallow = true;
    screen.display()->installEventFilter(&paints);
    screen.show();

    bool ran = false;
    auto gone = std::make_unique<QObject>();
    bool ranForGone = false;
    QElapsedTimer waited;
    waited.start();
    screen.afterFirstFrame(&paints, [&] { ran = true; });
    screen.afterFirstFrame(gone.get(), [&] { ranForGone = true; });
    gone.reset();
    ASSERT_TRUE(testsupport::waitFor([&] { return ran; }, std::chrono::milliseconds(5000)));
    EXPECT_GE(waited.elapsed(), platform::Screen::kFirstFrameWaitMs - 50);
    EXPECT_GT(paints.seen, 0) << "the phone did paint, but nothing reached the screen";
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(ranForGone);
    screen.display()->removeEventFilter(&paints);
}

TEST(FirstFrame, WorkWaitsForTheFirstFrameThenLaterWorkComesOnTheNextTurns)
{
    platform::Screen &screen = platform::Screen::main();
    FirstFramePaints paints;
    screen.display()->installEventFilter(&paints);
    QObject context;
    int paintsWhenRun = -1;
    bool waitOverWhenRun = false;
    bool waitOver = false;
    screen.afterFirstFrame(&context, [&] {
        paintsWhenRun = paints.seen;
        waitOverWhenRun = waitOver;
    });
    // A twin of the screen's own wait, started after it on the same event loop: it fires no
    // sooner, however late a loaded machine lets either come.
    QTimer::singleShot(platform::Screen::kFirstFrameWaitMs, Qt::PreciseTimer, &context, [&] { waitOver = true; });
    screen.display()->update();
    ASSERT_TRUE(testsupport::waitFor([&] { return paintsWhenRun >= 0; }));
    EXPECT_FALSE(waitOverWhenRun) << "came after the wait, not with the frame";
    EXPECT_GT(paintsWhenRun, 0);

    // Once a frame is painted, work comes on the next turn, never inside the call: before a
    // call queued right after it, however long a loaded machine takes to get there.
    bool ran = false;
    screen.afterFirstFrame(&context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    std::optional<bool> ranBeforeTheNext;
    QMetaObject::invokeMethod(&context, [&] { ranBeforeTheNext = ran; }, Qt::QueuedConnection);
    ASSERT_TRUE(testsupport::waitFor([&] { return ranBeforeTheNext.has_value(); }));
    EXPECT_TRUE(*ranBeforeTheNext) << "the work waited past the next turn";
    screen.display()->removeEventFilter(&paints);
}

} // namespace
