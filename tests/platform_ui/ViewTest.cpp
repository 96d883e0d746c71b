/*
 * Drives real views through hierarchy, geometry, touch, layout and animation calls and compares
 * the answers with values worked out by hand; the border and fraction tests compare the pixels of
 * a snapshot as well. Tests that need taps, on-screen visibility or animation first make a window
 * key and visible and put their views into it. Views made with new are handed to a superview, and
 * the top of each tree is a local or a smart pointer, so the tree goes with its test. Where a
 * result settles on a later turn of the event loop, the test spins or waits before it looks.
 */
#include "QtPrinters.h"
#include "support/RoundedEdge.h"
#include "support/TestSupport.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// Two siblings under a root, the first with a child of its own. Only root is owned here: the raw
// pointers stay good while their views hang in its tree, and a view taken out of it must be
// deleted by the test.
struct Hierarchy {
    std::unique_ptr<View> root = std::make_unique<View>(QRectF(0, 0, 320, 568));
    View *a = new View(QRectF(10, 10, 100, 100));
    View *a1 = new View(QRectF(5, 5, 20, 20));
    View *b = new View(QRectF(10, 200, 100, 100));
    Hierarchy()
    {
        a->setTag(1);
        a1->setTag(11);
        b->setTag(2);
        root->addSubview(a);
        a->addSubview(a1);
        root->addSubview(b);
    }
};

} // namespace

TEST(View, SubviewsKeepTheirOrderAndMoveWhenInsertedOrRaised)
{
    Hierarchy h;
    EXPECT_EQ(h.root->subviews(), (QList<View *>{h.a, h.b}));
    auto *c = new View;
    h.root->insertSubview(c, 0);
    EXPECT_EQ(h.root->subviews(), (QList<View *>{c, h.a, h.b}));
    // The list runs from back to front, so the front is its last place.
    h.root->bringSubviewToFront(c);
    EXPECT_EQ(h.root->subviews(), (QList<View *>{h.a, h.b, c}));
    // c is already a subview, so this is a move: the list must stay at three entries, with no
    // duplicate of c.
    h.root->insertSubviewBelow(c, h.a);
    EXPECT_EQ(h.root->subviews(), (QList<View *>{c, h.a, h.b}));
    // The place has to be counted with c already taken out. From {c, a, b} that leaves a at 0 and
    // puts c at 1; counted before the removal, a would be at 1 and c would end up last.
    h.root->insertSubviewAbove(c, h.a);
    EXPECT_EQ(h.root->subviews(), (QList<View *>{h.a, c, h.b}));
    h.root->sendSubviewToBack(h.b);
    EXPECT_EQ(h.root->subviews(), (QList<View *>{h.b, h.a, c}));

    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(h.root->subviews(), (QList<View *>{h.b, h.a}));
    // Once out of the tree c has no superview to delete it, so the test does.
    delete c;
}

TEST(View, ViewWithTagSearchesTheSubtreeDepthFirstIncludingItself)
{
    Hierarchy h;
    h.root->setTag(99);
    struct Case {
        int tag;
        View *expected;
    };
    // The root's own tag is among the cases, as the search starts with the view it is called on; a
    // tag that no view carries gives null.
    const Case cases[] = {{99, h.root.get()}, {1, h.a}, {11, h.a1}, {2, h.b}, {12345, nullptr}};
    for (const Case &c : cases)
        EXPECT_EQ(h.root->viewWithTag(c.tag), c.expected) << c.tag;
    // Tag 11 exists, but under a. A search goes down from its view and never over to a sibling's
    // subtree.
    EXPECT_EQ(h.b->viewWithTag(11), nullptr);
}

TEST(View, FrameIsInPointsAndConvertsBetweenViews)
{
    Hierarchy h;
    // Fractions must come back unrounded. The centre is the origin plus half the size: 10.5 + 50 =
    // 60.5 and 20.25 + 25 = 45.25.
    h.a->setFrame(QRectF(10.5, 20.25, 100, 50));
    EXPECT_EQ(h.a->frame(), QRectF(10.5, 20.25, 100, 50));
    EXPECT_EQ(h.a->bounds(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(h.a->center(), QPointF(60.5, 45.25));
    h.a->setFrame(QRectF(10, 20, 100, 50));
    // Going up adds each origin on the way: 1 + 5 + 10 = 16 across and 1 + 5 + 20 = 26 down. The
    // next line takes the same way back.
    EXPECT_EQ(h.a1->convertPointToView(QPointF(1, 1), h.root.get()), QPointF(16, 26));
    EXPECT_EQ(h.root->convertPointToView(QPointF(16, 26), h.a1), QPointF(1, 1));
    // Siblings convert through their common superview: a's origin is (10, 20) there and b's is
    // (10, 200), which leaves (0, -180).
    EXPECT_EQ(h.b->convertPointFromView(QPointF(0, 0), h.a), QPointF(0, -180));
}

TEST(View, HiddenFlagSurvivesBeingAddedAndVisibilityFollowsAncestors)
{
    Window window;
    window.makeKeyAndVisible();
    auto *parent = new View(QRectF(0, 0, 100, 100));
    auto *child = new View(QRectF(0, 0, 10, 10));
    // Set while the child has no superview yet; neither of the two additions below may show it or
    // clear the flag.
    child->setHidden(true);
    parent->addSubview(child);
    window.addSubview(parent);
    EXPECT_TRUE(child->hidden());
    EXPECT_FALSE(child->isVisibleOnScreen());
    child->setHidden(false);
    EXPECT_TRUE(child->isVisibleOnScreen());
    // An alpha of zero on an ancestor counts as not visible, although no view is hidden.
    parent->setAlpha(0);
    EXPECT_FALSE(child->isVisibleOnScreen());
    parent->setAlpha(1);
    parent->setHidden(true);
    EXPECT_FALSE(child->isVisibleOnScreen());
    // The flag is the view's own: a hidden parent takes the child off the screen without changing
    // what the child answers.
    EXPECT_FALSE(child->hidden());
}

TEST(View, TouchesSkipViewsThatTakeNoInteractionAndReachWhatLiesBeneath)
{
    Window window;
    window.makeKeyAndVisible();
    // Counts the presses that arrive. The override leaves the event accepted, so a press ends at
    // the view that got it.
    struct PressCounter : View {
        int presses = 0;
        using View::View;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    };
    // The two are siblings and overlap at the tapped point, with cover in front as it is added
    // last. A press on below therefore comes from choosing it as the target, not from cover
    // passing the event up to a parent.
    auto *below = new PressCounter(QRectF(0, 0, 320, 568));
    auto *cover = new PressCounter(QRectF(0, 0, 320, 300));
    window.addSubview(below);
    window.addSubview(cover);

    struct Case {
        const char *name;
        std::function<void()> setup;
        int coverPresses;
        int belowPresses;
    };
    // The cases build on each other and their order matters: each setup first undoes what the one
    // before it switched off, so that a single reason keeps cover from the touch at a time.
    const Case cases[] = {
        {"cover takes it", [] {}, 1, 0},
        {"no interaction", [&] { cover->setUserInteractionEnabled(false); }, 0, 1},
        {"transparent", [&] { cover->setUserInteractionEnabled(true); cover->setAlpha(0.0); }, 0, 1},
        {"hidden", [&] { cover->setAlpha(1); cover->setHidden(true); }, 0, 1},
    };
    for (const Case &c : cases) {
        // Counts start afresh for each case, or the presses of earlier taps would add up.
        cover->presses = below->presses = 0;
        c.setup();
        TouchSimulator::tap(QPointF(100, 100));
        EXPECT_EQ(cover->presses, c.coverPresses) << c.name;
        EXPECT_EQ(below->presses, c.belowPresses) << c.name;
    }
}

TEST(View, NeedsLayoutRunsLayoutOnceOnTheNextTurnAndOnEveryResize)
{
    // Counts layout passes in place of doing any layout.
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    Counting view;
    view.setFrame(QRectF(0, 0, 10, 10));
    // The resize lays out at once, before any event loop turn. How many passes it takes is left
    // open, so the later checks count from here.
    const int afterResize = view.layouts;
    EXPECT_GE(afterResize, 1);
    view.setNeedsLayout();
    view.setNeedsLayout();
    // Two requests have run nothing yet; the turn below answers both with a single pass.
    EXPECT_EQ(view.layouts, afterResize);
    testsupport::spin();
    EXPECT_EQ(view.layouts, afterResize + 1);
}

TEST(View, SubviewsWithAResizingMaskFollowTheirSuperviewsSize)
{
    // A 100 x 100 superview grows to 160 x 130; the subview starts at (10, 20), 40 x 30.
    struct Case {
        const char *what;
        View::AutoresizingMask mask;
        QRectF after;
    };
    // The superview gains 60 in width and 30 in height, and the parts that may flex share the gain
    // by their old sizes. Across, these are left 10, width 40 and right 50. Left and width share
    // 60 as 10 to 40, so 12 and 48, giving x 22 and width 88; with all three flexing they gain 6,
    // 24 and 30, giving x 16 and width 64.
    const Case cases[] = {
        {"no mask keeps its frame", View::AutoresizingNone, QRectF(10, 20, 40, 30)},
        {"flexible width and height take all", View::FlexibleWidth | View::FlexibleHeight, QRectF(10, 20, 100, 60)},
        {"flexible top margin keeps the bottom distance", View::FlexibleTopMargin, QRectF(10, 50, 40, 30)},
        {"flexible left margin keeps the right distance", View::FlexibleLeftMargin, QRectF(70, 20, 40, 30)},
        {"margin and width share by their sizes", View::FlexibleLeftMargin | View::FlexibleWidth, QRectF(22, 20, 88, 30)},
        {"all three share by their sizes", View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin,
         QRectF(16, 20, 64, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        View super(QRectF(0, 0, 100, 100));
        auto *sub = new View(QRectF(10, 20, 40, 30));
        sub->setAutoresizingMask(c.mask);
        super.addSubview(sub);
        // The origin changes along with the size, which must not leak into the subview's frame, as
        // that is relative to the superview.
        super.setFrame(QRectF(5, 5, 160, 130));
        EXPECT_EQ(sub->frame(), c.after);
        // Moving without resizing changes nothing; shrinking back restores the frame.
        super.setFrame(QRectF(0, 0, 160, 130));
        EXPECT_EQ(sub->frame(), c.after);
        // The shares work backwards too: with left and width flexing, 22 and 88 lose 12 and 48 of
        // the 60 and are 10 and 40 again.
        super.setFrame(QRectF(0, 0, 100, 100));
        EXPECT_EQ(sub->frame(), QRectF(10, 20, 40, 30));
    }

    // Inside an animation the subview moves with its superview, to the same end.
    Window window;
    window.makeKeyAndVisible();
    auto *bar = new View(QRectF(0, 500, 320, 45));
    auto *outline = new View(QRectF(43, 0, 220, 45));
    outline->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    bar->addSubview(outline);
    window.addSubview(bar);
    bool done = false;
    // The bar grows from 45 to 75 while its foot stays at 545. The callback writes to a local, so
    // the test has to wait for it before returning.
    Animation::animate(0.2, [&] { bar->setFrame(QRectF(0, 470, 320, 75)); }, [&](bool) { done = true; });
    EXPECT_EQ(outline->frame(), QRectF(43, 0, 220, 75));
    // frame() already answers the target, while geometry(), the widget's place on screen, has not
    // moved, as the event loop has not run since.
    EXPECT_EQ(outline->geometry().height(), 45);
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
    EXPECT_EQ(outline->geometry(), QRect(43, 0, 220, 75));
}

TEST(View, AnimatedChangesAnswerTheTargetAtOnceAndArriveOnScreenLater)
{
    Window window;
    window.makeKeyAndVisible();
    auto *view = new View(QRectF(0, 0, 100, 100));
    window.addSubview(view);
    // Two flags, to tell that the callback ran from what it was told.
    bool finished = false;
    bool completed = false;
    Animation::animate(0.2, [&] {
        view->setFrame(QRectF(100, 200, 50, 50));
        view->setAlpha(0.5);
    }, [&](bool f) {
        completed = true;
        finished = f;
    });
    EXPECT_EQ(view->frame(), QRectF(100, 200, 50, 50));
    EXPECT_EQ(view->alpha(), 0.5);
    // Nothing has been drawn on the way yet: the widget still stands where it began.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 100, 100));
    ASSERT_TRUE(testsupport::waitFor([&] { return completed; }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(view->geometry(), QRect(100, 200, 50, 50));
}

TEST(View, ChainedAnimationsRunOneAfterAnotherAndAnInterruptedOneReportsNotFinished)
{
    Window window;
    window.makeKeyAndVisible();
    auto *view = new View(QRectF(0, 0, 100, 100));
    window.addSubview(view);
    QList<QString> steps;
    // The second animation is started from the completion of the first, which is what puts them in
    // sequence. The check on y shows that the widget has arrived by the time the completion runs.
    Animation::animate(0.05, [&] { view->setFrame(QRectF(0, 100, 100, 100)); }, [&](bool) {
        steps << QStringLiteral("down");
        EXPECT_EQ(view->geometry().y(), 100);
        Animation::animate(0.05, [&] { view->setScale(2.0); }, [&](bool) { steps << QStringLiteral("grown"); });
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return steps.size() == 2; }));
    EXPECT_EQ(steps, (QList<QString>{"down", "grown"}));
    // Scale keeps the centre: 100 x 100 at (0, 100) doubled is 200 x 200 at (-50, 50).
    EXPECT_EQ(view->geometry(), QRect(-50, 50, 200, 200));

    // Starts as true, so that only the callback's answer can turn it false.
    bool firstFinished = true;
    bool done = false;
    Animation::animate(1.0, [&] { view->setAlpha(0.2); }, [&](bool f) {
        firstFinished = f;
        done = true;
    });
    // A plain change outside any animation interrupts the running one. It comes before the event
    // loop turns, long before the full second is over, and the value set here is the one that
    // stays.
    view->setAlpha(1.0);
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
    EXPECT_FALSE(firstFinished);
    EXPECT_EQ(view->alpha(), 1.0);
}

// As a phone draws a layer's border, a view's border lies above its content and every
// subview, however the subviews came and whatever they are; it takes no touches and is no
// subview.
TEST(View, TheBorderIsDrawnAboveEverySubview)
{
    const QColor green(70, 163, 16);
    struct PressCounter : View {
        int presses = 0;
        using View::View;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    };
    // A cover as large as the view it goes over: were the border drawn beneath it, the sampled
    // edge points would be white. It comes back without a superview, and each case attaches it in
    // its own way.
    const auto whiteCover = [](const View *over) {
        auto *cover = new PressCounter(over->bounds());
        cover->setBackgroundColor(Qt::white);
        return cover;
    };
    const auto border = [&](View *view) {
        view->setBorderWidth(2);
        view->setBorderColor(green);
    };
    struct Case {
        const char *name;
        // Covers the bordered view's whole inside, in the order the case names.
        std::function<void(View &view)> cover;
    };
    const Case cases[] = {
        {"a subview added after the border", [&](View &view) {
             border(&view);
             view.addSubview(whiteCover(&view));
         }},
        {"a subview there before the border", [&](View &view) {
             view.addSubview(whiteCover(&view));
             border(&view);
         }},
        {"subviews inserted, raised and raising themselves", [&](View &view) {
             // The border comes first, so every later change of order has a chance to put a
             // subview over it. The last call raises the view by itself, not through its
             // superview.
             border(&view);
             View *back = whiteCover(&view);
             View *front = whiteCover(&view);
             view.insertSubview(back, 0);
             view.insertSubview(front, 1);
             view.bringSubviewToFront(back);
             front->raise();
         }},
        {"a widget of another kind given the view as its parent", [&](View &view) {
             border(&view);
             // A plain widget, attached with setParent instead of addSubview. It fills its
             // background from the palette, and needs show() because setParent hides a widget.
             auto *page = new QWidget();
             page->setAutoFillBackground(true);
             QPalette white = page->palette();
             white.setColor(QPalette::Window, Qt::white);
             page->setPalette(white);
             page->setParent(&view);
             page->setGeometry(view.rect());
             page->show();
         }},
        {"a rounded view", [&](View &view) {
             view.setCornerRadius(6);
             border(&view);
             view.addSubview(whiteCover(&view));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.makeKeyAndVisible();
        auto *root = new View(QRectF(0, 0, 320, 568));
        root->setBackgroundColor(Qt::white);
        window.addSubview(root);
        auto *view = new View(QRectF(10, 10, 100, 80));
        root->addSubview(view);
        c.cover(*view);
        testsupport::spin();
        // At scale 1 a point is one pixel, so places in the 100 x 80 view can be used as pixel
        // positions.
        const QImage shot = view->snapshot(1.0);
        // Halfway along each side, the outer point of the border.
        const QPoint sides[] = {{0, 40}, {99, 40}, {50, 0}, {50, 79}};
        for (const QPoint &side : sides)
            EXPECT_EQ(shot.pixelColor(side), green) << side.x() << "," << side.y();
        // Inside it the cover shows.
        EXPECT_EQ(shot.pixelColor(50, 40), QColor(Qt::white));
        // The border is nothing to the hierarchy: a tap on it reaches the subview beneath.
        for (View *subview : view->subviews())
            EXPECT_NE(dynamic_cast<PressCounter *>(subview), nullptr);
        // The plain widget case has no subviews, since that page must not be listed among them, so
        // there is no counter to tap.
        if (auto *top = view->subviews().isEmpty() ? nullptr : dynamic_cast<PressCounter *>(view->subviews().last())) {
            // One point in from the left lies within the border, which is two wide, so the tap
            // would fail if the border took touches.
            TouchSimulator::tap(QPointF(view->mapTo(Screen::main().display(), QPoint(1, 40))));
            EXPECT_EQ(top->presses, 1);
        }
    }
}

// A scroll view's border stays at its edges while its content moves beneath it, and goes
// when its width is set back to nothing.
TEST(View, AScrollViewsBorderStaysAtItsEdgesAndCanBeTakenAway)
{
    const QColor green(70, 163, 16);
    Window window;
    window.makeKeyAndVisible();
    auto *scroll = new ScrollView(QRectF(10, 10, 100, 80));
    window.addSubview(scroll);
    scroll->setBorderWidth(2);
    scroll->setBorderColor(green);
    // Five times the visible height, so the offset can go up to 400 - 80 = 320.
    scroll->setContentSize(QSizeF(100, 400));
    for (int i = 0; i < 10; ++i) {
        auto *row = new View(QRectF(0, i * 40, 100, 40));
        // Neither colour is the border's, so a row drawn over the edge would be noticed at any
        // offset.
        row->setBackgroundColor(i % 2 ? Qt::white : Qt::yellow);
        scroll->addSubview(row);
    }
    // The top, a place in the middle of a row and the very end.
    for (qreal offset : {0.0, 130.0, 320.0}) {
        SCOPED_TRACE(offset);
        scroll->setContentOffset(QPointF(0, offset));
        testsupport::spin();
        const QImage shot = scroll->snapshot(1.0);
        EXPECT_EQ(shot.pixelColor(0, 40), green);
        EXPECT_EQ(shot.pixelColor(99, 40), green);
        EXPECT_EQ(shot.pixelColor(50, 0), green);
        EXPECT_EQ(shot.pixelColor(50, 79), green);
    }
    scroll->setBorderWidth(0);
    testsupport::spin();
    // The offset is still 320, so this pixel shows content at 360, where the white last row
    // begins.
    EXPECT_NE(scroll->snapshot(1.0).pixelColor(0, 40), green);
}

// A frame keeps its fractions of a point, as on a phone: at 2x a half point is one device
// pixel, and at 1x a line thinner than a pixel still shows as one, where it starts. A view
// inside a view placed at a fraction is placed from where its superview's content starts.
TEST(View, FractionalFramesAreDrawnOnTheDevicePixelsTheyCover)
{
    const QColor red(Qt::red);
    struct Case {
        const char *name;
        QRectF parent;  // in the 100 x 100 root; transparent
        QRectF frame;   // of the red view, in the parent
        QRectF at1x, at2x; // the device pixels it must fill, at scale 1 and 2
    };
    // Origins are added up before anything is rounded: 10.5 + 4.5 is 15, where rounding each alone
    // would give 11 + 5 = 16. A half rounds up, so 10.5 becomes 11 at 1x and 21 at 2x. A line
    // thinner than a pixel starts on the pixel that holds its start instead: 49.5 at 1x fills row
    // 49, and 30.25 at 2x is 60.5 and fills row 60.
    const Case cases[] = {
        {"a half-point line at the foot of a 50-point row", {0, 0, 100, 50}, {10, 49.5, 80, 0.5},
         {10, 49, 80, 1}, {20, 99, 160, 1}},
        {"a half-point line down the side of a row", {0, 0, 100, 50}, {49.5, 0, 0.5, 50},
         {49, 0, 1, 50}, {99, 0, 1, 100}},
        {"a quarter-point line", {0, 0, 100, 50}, {10, 30.25, 80, 0.25},
         {10, 30, 80, 1}, {20, 60, 160, 1}},
        {"a square at half points", {0, 0, 100, 100}, {10.5, 20.5, 30, 30},
         {11, 21, 30, 30}, {21, 41, 60, 60}},
        {"inside a view placed at a half point", {0, 10.5, 100, 40}, {5, 5, 20, 10},
         {5, 16, 20, 10}, {10, 31, 40, 20}},
        {"half points of a view and its superview that make a whole point", {0, 10.5, 100, 40}, {5, 4.5, 20, 10},
         {5, 15, 20, 10}, {10, 30, 40, 20}},
        {"a half-point line inside a view placed at a half point", {0.5, 0.5, 99, 60}, {10, 49, 80, 0.5},
         {11, 49, 80, 1}, {21, 99, 160, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View root(QRectF(0, 0, 100, 100));
        root.setBackgroundColor(Qt::white);
        auto *parent = new View(c.parent);
        root.addSubview(parent);
        auto *view = new View(c.frame);
        view->setBackgroundColor(red);
        parent->addSubview(view);
        // The model keeps what the app set, to the fraction.
        EXPECT_EQ(view->frame(), c.frame);
        // The parent lies directly in the root, so its origin is the whole distance between the
        // two.
        EXPECT_EQ(view->convertRectToView(view->bounds(), &root), c.frame.translated(c.parent.topLeft()));
        EXPECT_EQ(root.convertPointToView(c.frame.topLeft() + c.parent.topLeft(), view), QPointF(0, 0));
        for (const auto &[scale, expected] : {std::pair{1.0, c.at1x}, std::pair{2.0, c.at2x}}) {
            SCOPED_TRACE(scale);
            const QImage shot = root.snapshot(scale);
            int wrong = 0;
            // Stays at (-1, -1) when every pixel is right.
            QPoint first(-1, -1);
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    // Asks about the pixel's centre, because contains() counts a rectangle's edges
                    // as inside: for 10 to 90, centres 10.5 to 89.5 give 80 columns, where whole
                    // numbers would let in column 90 too.
                    const bool inside = expected.contains(QPointF(x + 0.5, y + 0.5));
                    // Blended colours count as wrong, so the edges must be sharp. The counter goes
                    // up only on a mismatch, and its old value picks out the first one for the
                    // message.
                    if (shot.pixelColor(x, y) != (inside ? red : QColor(Qt::white)) && wrong++ == 0)
                        first = QPoint(x, y);
                }
            }
            EXPECT_EQ(wrong, 0) << "first at " << first.x() << "," << first.y();
        }
    }
}

// A bordered view that clips to rounded corners lays its border on the same rounded edge that
// clips its picture, so no sliver of the picture shows outside the border at any corner. The
// sizes, radii and widths are those of the app's bordered pictures.
TEST(View, TheBorderOfARoundedPictureCoversItsCorners)
{
    const QColor green(70, 163, 16);
    struct Case {
        const char *name;
        QRectF frame;
        qreal radius, width;
    };
    // A radius of half the side makes a circle, as with 30 on 60 and 37 on 74. The frames at half
    // points fall between pixels at 1x and on them at 2x.
    const Case cases[] = {
        {"an author picture of a moment or a comment", {10, 10, 40, 40}, 5, 2},
        {"a pick-up row's picture, at a half point", {10, 7.5, 50, 50}, 5, 1},
        {"a round contact or child picture", {10, 10, 60, 60}, 30, 2},
        {"the me tab's round picture", {20, 28, 74, 74}, 37, 2},
        {"the pick-up header's picture", {4, 4, 92, 92}, 27, 2},
        {"a composer avatar", {8.5, 16, 53, 53}, 3, 2},
        {"a wide border", {0, 0, 100, 100}, 40, 10},
        {"a card with a thin border", {5, 5, 90, 60}, 10, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View root(QRectF(0, 0, 110, 110));
        root.setBackgroundColor(Qt::white);
        // One flat colour, so any red outside the border must come from the picture.
        QImage redPicture(32, 32, QImage::Format_RGB32);
        redPicture.fill(Qt::red);
        auto *picture = new ImageView(c.frame, Image(redPicture));
        // Filling can make the picture larger than its frame: at 90 x 60 the square is scaled to
        // 90 x 90, and the clipping below has to cut the rest.
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setCornerRadius(c.radius);
        picture->setClipsToBounds(true);
        picture->setBorderWidth(c.width);
        picture->setBorderColor(green);
        root.addSubview(picture);
        for (qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            const QImage shot = root.snapshot(scale);
            // The check gets the frame, radius and width in points together with the scale, as the
            // shot is in device pixels.
            const testsupport::RoundedEdgeFaults faults =
                testsupport::roundedEdgeFaults(shot, scale, c.frame, c.radius, c.width, green);
            EXPECT_EQ(faults.slivers, 0);
            EXPECT_EQ(faults.missingBorder, 0);
            // Inside the border the picture shows.
            EXPECT_EQ(shot.pixelColor((c.frame.center() * scale).toPoint()), QColor(Qt::red));
        }
    }
}
