#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

using namespace platform;

namespace {

// Rows of 50 points, each with a picture (a button named "图片 <row>") across it, as the
// feeds show a post's picture.
class PictureRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit PictureRows(QStringList *log) : m_log(log) {}
    int numberOfRows(TableView &, int) override { return 20; }
    std::optional<qreal> heightForRow(TableView &, const IndexPath &) override { return 50; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("picture"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("picture"));
            auto *picture = new Button(QRectF(10, 5, 300, 40));
            picture->addTarget(Control::Event::TouchUpInside, [this](Control *c) { *m_log << static_cast<Button *>(c)->title(); });
            cell->contentView()->addSubview(picture);
        }
        cell->contentView()->findChild<Button *>()->setTitle(QStringLiteral("图片 %1").arg(path.row));
        return cell;
    }

private:
    QStringList *m_log;
};

// A window whose root is a navigation with the screen "base" in it: under the bar, and at
// the lower part of the phone (y 240 to 568) a button "底下" that stands for whatever lies
// beneath a moving thing. Every button tap is written down by its title.
class MovingTouchTest : public ::testing::Test {
protected:
    void SetUp() override { Animation::setSpeedFactor(1); }
    void TearDown() override
    {
        Keyboard::shared().endEditing();
        ModalPanel::shared().hide(false);
        testsupport::waitFor([] { return Animation::runningCount() == 0; });
        window.reset();
        testsupport::spin();
    }

    void showBase()
    {
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        base = new ViewController;
        nav = new NavigationController(base);
        window->setRootViewController(nav);
        button(base->view(), QRectF(0, 176, 320, 328), QStringLiteral("底下"));
        testsupport::spin();
    }
    Button *button(View *host, const QRectF &frame, const QString &title)
    {
        auto *b = new Button(frame);
        b->setTitle(title);
        b->addTarget(Control::Event::TouchUpInside, [this, title](Control *) { log << title; });
        host->addSubview(b);
        return b;
    }
    // What a person sees come of the taps: the buttons tapped and whether a keyboard is up.
    QStringList seen() const
    {
        QStringList all = log;
        if (Keyboard::shared().firstResponder())
            all << QStringLiteral("keyboard");
        return all;
    }
    // A screen that pushes a new screen, with a button of its own where the row was.
    ViewController *pushingScreen(const QString &row)
    {
        auto *screen = new ViewController;
        button(screen->view(), QRectF(0, 100, 320, 44), row)->addTarget(Control::Event::TouchUpInside, [this](Control *) {
            nav->pushViewController(pushingScreen(QStringLiteral("通讯录页")), true);
        });
        return screen;
    }
    // A screen of the window's size with a text box at y 200 to 240.
    static ViewController *formScreen()
    {
        auto *screen = new ViewController;
        screen->view()->setBackgroundColor(Qt::white);
        screen->view()->addSubview(new TextField(QRectF(20, 200, 280, 40)));
        return screen;
    }
    // The 选择小孩 panel of the comment composer: 300 points high in the base screen, 全选 and
    // 确定 at its top, children below; it rests at the bottom or just off it.
    View *childPanel(bool shown)
    {
        auto *panel = new View(QRectF(0, shown ? 204 : 504, 320, 300));
        panel->setBackgroundColor(Qt::white);
        button(panel, QRectF(5, 5, 60, 34), QStringLiteral("全选"));
        button(panel, QRectF(250, 5, 67, 34), QStringLiteral("确定"));
        button(panel, QRectF(10, 60, 90, 90), QStringLiteral("李小宝"));
        button(panel, QRectF(220, 60, 90, 90), QStringLiteral("陈思涵"));
        base->view()->addSubview(panel);
        return panel;
    }
    static void slide(View *panel, qreal top)
    {
        Animation::animate(0.5, [panel, top] { panel->setFrame(QRectF(0, top, 320, 300)); });
    }
    ActionSheet *deleteSheet()
    {
        auto *sheet = new ActionSheet(QString(), nullptr, QStringLiteral("取消"), QStringLiteral("删除此条点评信息"), {});
        sheet->setClickHandler([this](ActionSheet &s, int index) { log << s.buttonTitleAtIndex(index); });
        sheet->showInView(base->view());
        return sheet;
    }
    static bool standing() { return Animation::runningCount() == 0; }

    std::unique_ptr<Window> window;
    QPointer<ViewController> base;
    QPointer<NavigationController> nav;
    QStringList log;
};

// The 取消 of a sheet with one other button, where it stands: the last card at the bottom.
const QPointF kSheetCancel(160, 538);

} // namespace

// A person taps every 30 ms at one place while something moves under the finger: a list
// springing back after a pull-to-refresh, an action sheet coming up or going, the children
// panel sliding in or down, a pop-up panel growing, a pushed or popped screen, a screen with
// a text box sliding up or down. Nothing that passes under the finger takes the tap, no box
// takes the keyboard, a pushing row pushes once and a back button pops once. Once the
// movement is over, the same tap reaches what stands there.
TEST_F(MovingTouchTest, NothingMovingTakesATapAndTheSameTapActsOnceItStands)
{
    struct Movement {
        const char *name;
        // Builds what the person sees, starts the movement and answers where the finger taps.
        std::function<QPointF()> start;
        // What the person has seen come of it once it stands (apart from what stood beneath),
        // and of one more tap there.
        QStringList during;
        QStringList after;
        // Still moving (an animation runs unless the case says otherwise).
        std::function<bool()> moving = [] { return !standing(); };
    };
    QPointer<TableView> table;
    QPointer<RefreshHeader> header;
    const Movement movements[] = {
        {"list springing back after a pull-to-refresh",
         [&] {
             auto *rows = new PictureRows(&log);
             table = new TableView(QRectF(0, 0, 320, 504));
             QObject::connect(table, &QObject::destroyed, [rows] { delete rows; });
             table->setDataSource(rows);
             table->setDelegate(rows);
             base->view()->addSubview(table);
             table->reloadData();
             // The reply comes at once, as the devserver's does: the band closes again.
             header = new RefreshHeader(table, [&] {
                 QTimer::singleShot(20, header, [&] { header->endRefreshing(); });
             });
             TouchSimulator::drag(QPointF(160, 150), QPointF(160, 370), 400);
             return QPointF(160, 64 + 2 * 50 + 25);
         },
         {}, {"图片 2"},
         [&] { return table && (header->isRefreshing() || table->contentOffset().y() != 0); }},
        {"action sheet coming up",
         [this] {
             deleteSheet();
             return kSheetCancel;
         },
         {}, {"取消"}},
        {"action sheet going away",
         [this] {
             deleteSheet();
             testsupport::waitFor(standing);
             TouchSimulator::tap(kSheetCancel);
             return kSheetCancel;
         },
         {"取消"}, {"底下"}},
        {"children panel sliding in",
         [this] {
             slide(childPanel(false), 204);
             return QPointF(55, 373);
         },
         {}, {"李小宝"}},
        {"children panel sliding down",
         [this] {
             slide(childPanel(true), 504);
             return QPointF(265, 373);
         },
         {}, {"底下"}},
        {"pop-up panel growing",
         [this] {
             auto *card = new View(QRectF(0, 0, 200, 200));
             button(card, card->bounds(), QStringLiteral("内容"));
             ModalPanel::shared().showWithContentView(card);
             return QPointF(160, 284);
         },
         {}, {"内容"}},
        {"screen pushed by a row",
         [this] {
             nav->pushViewController(pushingScreen(QStringLiteral("通讯录")), false);
             testsupport::spin();
             const QPointF row(160, 64 + 100 + 22);
             TouchSimulator::tap(row);
             return row;
         },
         {"通讯录"}, {"通讯录页"}},
        {"screen popped by its back button",
         [this] {
             for (const char *name : {"A", "B"}) {
                 auto *screen = new ViewController;
                 QObject::connect(screen, &QObject::destroyed, [this, name] { log << QStringLiteral("gone %1").arg(name); });
                 nav->pushViewController(screen, false);
             }
             testsupport::spin();
             const QPointF back = TouchSimulator::centerOf(nav->navigationBar()->backButton());
             TouchSimulator::tap(back);
             return back;
         },
         {"gone B"}, {"gone A"}},
        {"text box sliding up",
         [this] {
             base->presentViewController(formScreen(), true);
             return QPointF(160, 220);
         },
         {}, {"keyboard"}},
        {"text box sliding down",
         [this] {
             base->presentViewController(formScreen(), false);
             testsupport::spin();
             base->dismissViewController(true);
             return QPointF(160, 250);
         },
         {}, {"底下"}},
    };
    for (const Movement &m : movements) {
        SCOPED_TRACE(m.name);
        log.clear();
        showBase();
        const QPointF aim = m.start();
        QElapsedTimer clock;
        clock.start();
        int taps = 0;
        for (int at = 0; at <= 600; at += 30) {
            testsupport::waitFor([&] { return clock.elapsed() >= at; });
            if (!m.moving())
                break;
            TouchSimulator::tap(aim);
            ++taps;
        }
        EXPECT_GT(taps, 0) << "it stood before the first tap";
        ASSERT_TRUE(testsupport::waitFor([&] { return !m.moving(); }));
        testsupport::spin(std::chrono::milliseconds(50));
        // What stands beneath may take the taps that come after the moving thing has passed.
        EXPECT_EQ(seen().filter(QRegularExpression(QStringLiteral("^(?!底下$)"))), m.during);
        log.clear();
        TouchSimulator::tap(aim);
        testsupport::waitFor([&] { return !m.moving(); });
        testsupport::spin(std::chrono::milliseconds(50));
        EXPECT_EQ(seen(), m.after) << "the tap once it stands";
        TearDown();
    }
}

// A movement may end other than by arriving: cut short by a change made at once, its view
// taken out of the screen or deleted, a push taken back without animation. The taps come back
// at that moment, while the cut-short animation's own time still runs: no screen stays deaf
// waiting for an end that no longer concerns it.
TEST_F(MovingTouchTest, TapsComeBackAtOnceWhenAMovementIsCutShort)
{
    struct Cut {
        const char *name;
        // Starts a movement and cuts it short; answers where the finger taps.
        std::function<QPointF()> startAndCut;
        QStringList acted;
    };
    const auto slideInThen = [this](const std::function<void(View *)> &cut) {
        View *panel = childPanel(false);
        slide(panel, 204);
        testsupport::spin(std::chrono::milliseconds(100));
        cut(panel);
        return QPointF(55, 373);
    };
    const Cut cuts[] = {
        {"panel put in place at once",
         [&] { return slideInThen([](View *panel) { panel->setFrame(QRectF(0, 204, 320, 300)); }); }, {"李小宝"}},
        {"panel taken out of its screen",
         [&] {
             return slideInThen([](View *panel) {
                 panel->removeFromSuperview();
                 panel->deleteLater();
             });
         },
         {"底下"}},
        {"panel deleted", [&] { return slideInThen([](View *panel) { delete panel; }); }, {"底下"}},
        {"push taken back without animation",
         [this] {
             nav->pushViewController(new ViewController, true);
             testsupport::spin(std::chrono::milliseconds(100));
             nav->popViewController(false);
             return QPointF(160, 400);
         },
         {"底下"}},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.name);
        log.clear();
        // A busy machine may come back from the short wait only after the whole movement: that
        // try cut nothing short, and the case is set up again.
        QPointF aim;
        bool cutWhileMoving = false;
        for (int attempt = 0; attempt < 50 && !cutWhileMoving; ++attempt) {
            if (attempt > 0)
                TearDown();
            showBase();
            aim = c.startAndCut();
            cutWhileMoving = Animation::runningCount() > 0;
        }
        ASSERT_TRUE(cutWhileMoving) << "the cut-short animation's time should still run";
        TouchSimulator::tap(aim);
        EXPECT_EQ(seen(), c.acted);
        TearDown();
    }
}
