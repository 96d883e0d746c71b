/*
 * Tests a scrolling title bar and a paged content view, first each on its own inside a logging
 * host screen, then joined in the switch screen. The host answers both views' data source
 * questions and writes their reports, along with those of its pages, into one string list, so a
 * test can compare the exact order of events. Loading is started by the test with loadData(),
 * after show() has built the views. Positions are read after settled(), because offsets and
 * indicator frames may still be moving. The screen is 320 points wide, which most expected numbers
 * build on.
 */
#include "widgets/ContentSubViewProtocol.h"
#include "widgets/ZovMSContentView.h"
#include "widgets/ZovMSTitleView.h"
#include "widgets/ZovMutipalSwitchVC.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>

#include <algorithm>
#include <memory>

using namespace platform;

namespace {

// A page that logs what it hears.
class LoggingPage : public ViewController, public ContentSubViewProtocol {
public:
    // The log is borrowed from the host that makes the page and is not owned. Sharing one list
    // puts "make", "add" and "appear" entries in the order they really happened.
    LoggingPage(int index, QStringList *log) : m_index(index), m_log(log) {}
    void msContentViewViewAtIndexDidAddToSuperView(ZovMSContentView &, int i) override { *m_log << QStringLiteral("add %1").arg(i); }
    void msContentViewViewAtIndexWillAppear(ZovMSContentView &, int i) override { *m_log << QStringLiteral("appear %1").arg(i); }
    void msContentViewViewAtIndexWillDisappear(ZovMSContentView &, int i) override { *m_log << QStringLiteral("disappear %1").arg(i); }

protected:
    void loadView() override
    {
        // Three tints repeat over the pages, so page 3 has the colour of page 0, while the label
        // tells them apart with a number counted from 1.
        static const QColor tints[] = {QColor(255, 244, 230), QColor(232, 246, 255), QColor(236, 250, 232)};
        auto *root = new View(QRectF(0, 0, 320, 480));
        root->setBackgroundColor(tints[m_index % 3]);
        auto *label = new Label(QRectF(20, 30, 280, 30), QStringLiteral("第 %1 页的内容").arg(m_index + 1));
        label->setFont(Font::system(17));
        label->setTextColor(Color::rgb(80, 80, 80));
        root->addSubview(label);
        setView(root);
    }

private:
    int m_index;
    QStringList *m_log;
};

// A screen hosting both views, as the app's list screens do; it logs every report.
class Host : public ViewController,
             public ZovMSTitleViewDataSource,
             public ZovMSTitleViewDelegate,
             public ZovMSContentDataSource,
             public ZovMSContentDelegate {
public:
    // Six titles but five pages: the host does not connect the bar to the content, so a tap on a
    // title turns no page here and the counts need not match.
    QStringList titles{QStringLiteral("推荐"), QStringLiteral("儿歌"), QStringLiteral("故事"), QStringLiteral("英语"),
                       QStringLiteral("国学"), QStringLiteral("科学")};
    int pages = 5;
    QStringList log;
    ZovMSTitleView *titleBar = nullptr;
    ZovMSContentView *content = nullptr;

    QStringList titlesForMSTitleView(ZovMSTitleView &) override { return titles; }
    // The host gives a font and two colours but does not override the image questions; the image
    // test adds those in a subclass.
    std::optional<QFont> msTitleViewFontAtIndex(ZovMSTitleView &, int) override { return Font::system(16); }
    std::optional<QColor> msTitleViewNormalFontColorAtIndex(ZovMSTitleView &, int) override { return Color::rgb(120, 120, 120); }
    std::optional<QColor> msTitleViewSelectedFontColorAtIndex(ZovMSTitleView &, int) override { return Color::rgb(70, 171, 29); }
    void msTitleViewDidSelectIndex(ZovMSTitleView &, int index) override { log << QStringLiteral("title %1").arg(index); }
    unsigned numberOfViewControllersInContentView(ZovMSContentView &) override { return unsigned(pages); }
    // Logs before making the page, so "make" comes ahead of what the new page logs itself. The
    // content view keeps the page and lets go of it on the next loadData().
    ViewController *msContentViewViewControllerAtIndex(ZovMSContentView &, int index) override
    {
        log << QStringLiteral("make %1").arg(index);
        return new LoggingPage(index, &log);
    }
    void msContentViewShowingSubViewHadChange(ZovMSContentView &, int from, int to) override
    {
        log << QStringLiteral("rest %1 %2").arg(from).arg(to);
    }

protected:
    // Until this has run, titleBar and content are null, so tests reach for them only after
    // show(). Setting the data sources and delegates loads nothing by itself; the logs stay empty
    // until a test calls loadData().
    void loadView() override
    {
        auto *root = new View(QRectF(0, 0, 320, 568));
        root->setBackgroundColor(Qt::white);
        titleBar = new ZovMSTitleView(QRectF(0, 20, 320, 44));
        titleBar->setBackgroundColor(Color::rgb(250, 250, 250));
        root->addSubview(titleBar);
        content = new ZovMSContentView(QRectF(0, 64, 320, 504));
        root->addSubview(content);
        setView(root);
        titleBar->setTitleViewDataSource(this);
        titleBar->setTitleViewDelegate(this);
        content->setContentViewDataSource(this);
        content->setContentViewDelegate(this);
    }
};

// The switch screen with its drag reports logged.
class LoggedSwitch : public ZovMutipalSwitchVC {
public:
    QStringList log;
    // Logs first and then passes the report on to the base class, so the screen under test behaves
    // just as it would without the logging.
    void msContentViewScroll(ZovMSContentView &v, int from, int to, double percent) override
    {
        log << QStringLiteral("scroll %1 %2").arg(from).arg(to);
        lastPercent = percent;
        ZovMutipalSwitchVC::msContentViewScroll(v, from, to, percent);
    }
    void msContentViewShowingSubViewHadChange(ZovMSContentView &v, int from, int to) override
    {
        log << QStringLiteral("rest %1 %2").arg(from).arg(to);
        ZovMutipalSwitchVC::msContentViewShowingSubViewHadChange(v, from, to);
    }
    // Starts at -1, which is no fraction of a page, so a drag that was never reported cannot look
    // like one at 0.
    double lastPercent = -1;
};

// Puts a screen into a real window and runs it with the animation speed factor at 0. That factor
// is static and shared with other tests, which is why TearDown sets it back to 1.
class PagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setSpeedFactor(0);
        window = std::make_unique<Window>();
    }
    void TearDown() override
    {
        // The window and its screens go first, and spin() lets late deletions run while the factor
        // is still 0.
        window.reset();
        testsupport::spin();
        Animation::setSpeedFactor(1);
    }
    // Returns the screen with its own type, so a test can build and show it in one line and still
    // reach its members. A second call replaces the first screen as root.
    template <class Screen>
    Screen *show(Screen *screen)
    {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        testsupport::spin();
        return screen;
    }
    static QList<qreal> xs(ZovMSTitleView *bar)
    {
        QList<qreal> out;
        for (Button *b : bar->buttonsArray())
            out << b->frame().x();
        return out;
    }
    // Property animations and the scroll views' own offset animations have all ended: waited
    // for, not timed, so a slow machine cannot catch an offset still on its way.
    bool settled() const
    {
        // Work that is still queued gets a chance to start first; otherwise the first check could
        // find nothing running and report rest too early.
        testsupport::spin();
        return testsupport::waitFor([this] {
            // The list is fetched anew on each poll, because animations may be created or deleted
            // between two polls and a kept pointer could dangle.
            const QList<QAbstractAnimation *> offsets = window->findChildren<QAbstractAnimation *>();
            return Animation::runningCount() == 0
                   && std::none_of(offsets.begin(), offsets.end(), [](QAbstractAnimation *a) {
                          return a->state() == QAbstractAnimation::Running;
                      });
        });
    }

    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(PagingTest, TitlesShareTheScreenInQuartersAndLongTitlesWidenTheirButton)
{
    Host *host = show(new Host);
    host->titleBar->loadData();
    // A quarter of 320 is 80, so four titles fill the bar and the fifth starts at 320, just out of
    // sight. Six of them make a content width of 480.
    EXPECT_EQ(xs(host->titleBar), (QList<qreal>{0, 80, 160, 240, 320, 400}));
    for (Button *b : host->titleBar->buttonsArray())
        EXPECT_EQ(b->frame().width(), 80);
    // The last title can be scrolled to.
    EXPECT_EQ(host->titleBar->contentSize().width(), 480);

    host->titles = {QStringLiteral("推荐"), QStringLiteral("55555555555555"), QStringLiteral("故事")};
    host->titleBar->loadData();
    const QList<Button *> buttons = host->titleBar->buttonsArray();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_GT(buttons[1]->frame().width(), 80);
    EXPECT_EQ(buttons[1]->frame().x(), 80);
    // QRectF::right() is x plus width, without the one-off of QRect, so this says that the buttons
    // touch exactly even when the middle one is wider.
    EXPECT_EQ(buttons[2]->frame().x(), buttons[1]->frame().right());
    // The content is never narrower than the bar: three short titles would need only 240 but still
    // get 320.
    EXPECT_EQ(host->titleBar->contentSize().width(), qMax<qreal>(320, buttons[2]->frame().right()));
}

TEST_F(PagingTest, ABarThatTakesNoTouchesKeepsItsTitlesApart)
{
    Host *host = show(new Host);
    host->titleBar->setUserInteractionEnabled(false);
    host->titleBar->loadData();
    const QList<Button *> buttons = host->titleBar->buttonsArray();
    // Without touches the quarter grid does not apply: the row starts 16 points in, and each title
    // begins 4 points after the one before it.
    EXPECT_EQ(buttons.first()->frame().x(), 16);
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->frame().x(), buttons[i - 1]->frame().right() + 4) << i;
}

TEST_F(PagingTest, TappingATitleMovesTheIndicatorAndTellsTheDelegateOnce)
{
    Host *host = show(new Host);
    ZovMSTitleView *bar = host->titleBar;
    bar->loadData();
    // Loading selects the first title and reports it, so this entry is there before the first tap
    // and the later logs start with it.
    EXPECT_EQ(host->log, QStringList{"title 0"});
    // The indicator is 3 points high and sits on the bottom edge of the 44 point bar: 44 - 3 = 41.
    EXPECT_EQ(bar->indicateView()->frame(), QRectF(0, 41, 80, 3));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->buttonsArray()[0]; }));
    EXPECT_EQ(host->log, QStringList{"title 0"}); // the selected title does nothing

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->buttonsArray()[3]; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(host->log, (QStringList{"title 0", "title 3"}));
    EXPECT_EQ(bar->currentSelectedIndex(), 3);
    EXPECT_EQ(bar->indicateView()->frame(), QRectF(240, 41, 80, 3));
    EXPECT_TRUE(bar->buttonsArray()[3]->isSelected());
    EXPECT_FALSE(bar->buttonsArray()[0]->isSelected());
    // The title and 10 points either side of it are in view.
    EXPECT_EQ(bar->contentOffset().x(), 10);
}

TEST_F(PagingTest, ASecondLoadStartsOverFromTheFirstTitle)
{
    Host *host = show(new Host);
    ZovMSTitleView *bar = host->titleBar;
    bar->loadData();
    bar->selectTitleAtIndex(4);
    // Five titles replace six while title 4 is selected, so a button, a selection or an indicator
    // position kept from the first load would show up below.
    host->titles = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("戊")};
    bar->loadData();
    ASSERT_TRUE(settled());
    EXPECT_EQ(bar->currentSelectedIndex(), 0);
    EXPECT_TRUE(bar->buttonsArray()[0]->isSelected());
    EXPECT_EQ(bar->indicateView()->frame().x(), 0);
    EXPECT_EQ(host->log.last(), QStringLiteral("title 0"));
    EXPECT_EQ(bar->subviews().size(), 6); // five titles and the indicator, nothing left over
}

TEST_F(PagingTest, TheIndicatorFollowsADragByItsFraction)
{
    Host *host = show(new Host);
    ZovMSTitleView *bar = host->titleBar;
    bar->loadData();
    // Titles are 80 wide, so index i starts at 80 * i. Half way from 2 to 3 is 160 + 0.5 * 80 =
    // 200, and a quarter back from 3 to 2 is 240 - 0.25 * 80 = 220. A percent above 1 moves both
    // ends on by one title and keeps the rest, so 1 to 2 at 1.25 gives 160 + 0.25 * 80 = 180.
    struct Case {
        int from, to;
        double percent;
        QRectF expected;
    } cases[] = {
        {2, 3, 0.5, QRectF(200, 41, 80, 3)},
        {1, 2, 1.25, QRectF(180, 41, 80, 3)}, // taken as 0.25 from 2 to 3
        {3, 2, 0.25, QRectF(220, 41, 80, 3)},
        {4, 3, 1.5, QRectF(200, 41, 80, 3)}, // taken as 0.5 from 3 to 2
        {2, 2, 0, QRectF(160, 41, 80, 3)},
    };
    for (const Case &c : cases) {
        bar->willSelectTitleFromIndex(c.from, c.to, c.percent);
        EXPECT_EQ(bar->indicateView()->frame(), c.expected) << c.from << " " << c.to << " " << c.percent;
        // Following a drag moves only the indicator; the selection stays at the title chosen by
        // loadData().
        EXPECT_EQ(bar->currentSelectedIndex(), 0);
    }
    // A target outside the titles leaves the indicator alone.
    bar->willSelectTitleFromIndex(5, 6, 0.5);
    // With six titles the valid indexes are 0 to 5, so 6 is just past the end and -1 just before
    // the start. The 160 checked next was left by the last case, so the order of the cases
    // matters.
    bar->willSelectTitleFromIndex(0, -1, 0.5);
    EXPECT_EQ(bar->indicateView()->frame(), QRectF(160, 41, 80, 3));
}

TEST_F(PagingTest, ATitleShowsItsSelectedImageOnlyWhileSelected)
{
    struct Images : Host {
        Image normal = Image::named(QStringLiteral("qo_common_radio_btn_normalw.png"));
        Image selected = Image::named(QStringLiteral("qo_common_radio_btn_selected.png"));
        std::optional<Image> msTitleViewNormalImageAtIndex(ZovMSTitleView &, int) override { return normal; }
        std::optional<Image> msTitleViewSelectImageAtIndex(ZovMSTitleView &, int) override { return selected; }
    };
    auto *host = show(new Images);
    // If the picture were not found, the comparison below could pass with two empty bitmaps and
    // prove nothing.
    ASSERT_FALSE(host->normal.isNull());
    host->titleBar->loadData();
    Button *second = host->titleBar->buttonsArray()[1];
    EXPECT_EQ(second->currentImage().bitmap(), host->normal.bitmap());
    // The same button is read before and after the selection, so the change of picture comes from
    // selecting and not from a new button.
    host->titleBar->selectTitleAtIndex(1);
    EXPECT_EQ(second->currentImage().bitmap(), host->selected.bitmap());
}

TEST_F(PagingTest, PagesAreMadeBesideTheShownOneAndKept)
{
    Host *host = show(new Host);
    ZovMSContentView *content = host->content;
    content->loadData();
    // The neighbour is made and added ahead of time but does not appear, so page 1 is ready before
    // a drag brings it in.
    EXPECT_EQ(host->log, (QStringList{"make 0", "add 0", "appear 0", "make 1", "add 1"}));
    host->log.clear();
    content->showSubViewAtIndex(4);
    // Page 4 is the last of five, so its only neighbour is 3, which is made first in index order.
    // The reports that 0 leaves and 4 appears come after both pages are in place.
    EXPECT_EQ(host->log, (QStringList{"make 3", "add 3", "make 4", "add 4", "disappear 0", "appear 4"}));
    // Page 2 was never shown nor beside a shown page, so it does not exist, while 0 and 1 are kept
    // although they are out of sight.
    EXPECT_EQ(content->subViewControllersDic().keys(), (QList<int>{0, 1, 3, 4}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(content->contentOffset().x(), 4 * 320);
    for (ViewController *page : content->subViewControllersDic()) {
        EXPECT_EQ(page->parentViewController(), host);
        EXPECT_EQ(page->view()->frame().width(), 320);
    }
    // A page stands at its index times the width, 3 * 320 = 960, even though page 2 is missing.
    EXPECT_EQ(content->subViewControllersDic()[3]->view()->frame().x(), 960);

    bool fromDic = false;
    // The flag tells whether the page was already held. Index 5 lies past the five pages, so it
    // gives null and sets the flag, true from the call before, back to false.
    EXPECT_EQ(content->getSubViewControllerAtIndex(3, &fromDic), content->subViewControllersDic()[3]);
    EXPECT_TRUE(fromDic);
    EXPECT_EQ(content->getSubViewControllerAtIndex(5, &fromDic), nullptr);
    EXPECT_FALSE(fromDic);

    // A new load drops the old pages and starts again from the first page.
    QPointer<ViewController> old = content->subViewControllersDic()[4];
    host->log.clear();
    content->loadData();
    EXPECT_EQ(content->currentShowingVCIndex(), 0);
    EXPECT_EQ(host->log, (QStringList{"make 0", "add 0", "appear 0", "make 1", "add 1"}));
    // The dropped pages may be deleted late, so the check on the old page 4 comes after the event
    // loop has run.
    testsupport::spin();
    EXPECT_TRUE(old.isNull());
}

TEST_F(PagingTest, DragsReportTheirFractionAndWhereTheyCameToRest)
{
    auto *screen = show(new LoggedSwitch);
    ZovMSContentView *content = screen->contentView();
    ZovMSTitleView *bar = screen->titleView();
    // Starting from the third page leaves room to drag either way.
    screen->titleView()->selectTitleAtIndex(2);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(testsupport::waitFor([&] { return content->contentOffset().x() == 640; }));
    EXPECT_EQ(content->currentShowingVCIndex(), 2);
    EXPECT_EQ(content->contentOffset().x(), 640); // the pages are empty, yet in their place
    screen->log.clear();

    // Half a page towards page 3, finger still down.
    TouchSimulator::press(QPointF(300, 300));
    TouchSimulator::move(QPointF(220, 300), 50);
    // The finger went from 300 to 140, which is 160 of 320 points, hence the fraction of 0.5.
    // Moving left brings in the next page, so the report says 2 to 3.
    TouchSimulator::move(QPointF(140, 300), 50);
    EXPECT_EQ(screen->log.last(), QStringLiteral("scroll 2 3"));
    EXPECT_NEAR(screen->lastPercent, 0.5, 1e-6);
    // The bar is compared with its own frames for titles 2 and 3 and not with fixed numbers, so
    // this holds for titles of different widths. At 0.5 both x and width are the plain average.
    const QRectF a = bar->getIndicatorViewFrameAtIndex(2);
    const QRectF b = bar->getIndicatorViewFrameAtIndex(3);
    EXPECT_NEAR(bar->indicateView()->frame().x(), (a.x() + b.x()) / 2, 1e-6);
    EXPECT_NEAR(bar->indicateView()->frame().width(), (a.width() + b.width()) / 2, 1e-6);
    // Goes on to 190 of 320 points, past the half, so that the release settles on page 3.
    TouchSimulator::move(QPointF(110, 300), 50);
    TouchSimulator::release(QPointF(110, 300), 50);
    // The page still glides after the release, and the rest report comes only when it stops. The
    // log already holds scroll entries here, so last() is valid.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->log.last().startsWith(QStringLiteral("rest")); }));
    EXPECT_EQ(screen->log.last(), QStringLiteral("rest 2 3"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(bar->currentSelectedIndex(), 3);
    EXPECT_EQ(bar->indicateView()->frame(), bar->getIndicatorViewFrameAtIndex(3));

    // A short, slow drag springs back and is reported as resting where it began.
    screen->log.clear();
    TouchSimulator::press(QPointF(200, 300));
    TouchSimulator::move(QPointF(240, 300), 50);
    // Holding still for a second takes the speed out of the drag. With 40 of 320 points covered
    // and no fling, the page goes back.
    TouchSimulator::move(QPointF(240, 300), 1000);
    TouchSimulator::release(QPointF(240, 300), 1000);
    // The log was just cleared, and last() on an empty list is not allowed, so emptiness is tested
    // first.
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->log.isEmpty() && screen->log.last().startsWith(QStringLiteral("rest")); }));
    EXPECT_EQ(screen->log.first(), QStringLiteral("scroll 3 2"));
    EXPECT_EQ(screen->log.last(), QStringLiteral("rest 3 3"));
    // Scrolling that a tap starts reports no drag.
    screen->log.clear();
    // The jump from 3 to 7 moves the content by animation to 7 * 320 = 2240, and neither scroll
    // nor rest may be logged on the way.
    bar->selectTitleAtIndex(7);
    ASSERT_TRUE(settled());
    EXPECT_EQ(content->contentOffset().x(), 7 * 320);
    EXPECT_TRUE(screen->log.isEmpty());
}

TEST_F(PagingTest, Screenshot)
{
    Host *host = show(new Host);
    host->content->loadData();
    host->titleBar->loadData();
    host->titleBar->selectTitleAtIndex(1);
    // The host does not link the two views, so each is brought to index 1 by its own call before
    // the picture is taken.
    host->content->showSubViewAtIndex(1);
    ASSERT_TRUE(settled());
    // Leaves the indicator 35 percent of the way to the next title, so the picture shows it
    // between two titles.
    host->titleBar->willSelectTitleFromIndex(1, 2, 0.35);
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("wid-paging-title-bar"));
    auto *screen = show(new ZovMutipalSwitchVC);
    screen->selectATitle();
    ASSERT_TRUE(settled());
    // selectATitle() picks the title itself; the check makes sure that the picture shows index 5.
    EXPECT_EQ(screen->titleView()->currentSelectedIndex(), 5);
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("wid-paging-switch"));
}
