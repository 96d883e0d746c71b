// One run through the whole kit as a person meets it: a screen with every control, a
// navigation push and pop, a tab switch, a modal screen, an alert, the HUD and a table of
// 10,000 rows. Each step asserts what is on screen and saves a screenshot (set
// BRIGHTWICK_SCREENSHOTS to a folder to keep them).
#include "QtPrinters.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

using namespace platform;

namespace {

// Drives one window through a chain of steps, each starting from the screen the last one left.
// ControlsScreen and the table's screen are the first two tabs of a TabBarController, each in its
// own NavigationController from tabRoot, and ListSource feeds the table. Touches go in through
// TouchSimulator and the testsupport helpers. What comes out is read from the controls themselves,
// from UiTrace and from the shots. Animations run between steps, so a step that starts one waits
// for it to settle before the next looks at the screen.
const QColor kGreen = Color::rgb(94, 213, 63);

// The screen is grabbed on every call, whether or not the picture is then kept, so the drawing
// code is run in either case. The prefix turns "04_table" into "gallery_04_table".
void shoot(const QString &name)
{
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("gallery_") + name);
}

// Every control of the kit on one screen.
class ControlsScreen : public ViewController {
public:
    // These stay null until viewDidLoad has run, so the test may reach through them only once the
    // screen has been loaded. They are public because the test taps the controls and reads them
    // directly.
    Label *label = nullptr;
    Button *button = nullptr;
    TextField *field = nullptr;
    TextView *text = nullptr;
    Switch *toggle = nullptr;
    PageControl *pages = nullptr;
    ActivityIndicator *spinner = nullptr;
    ScrollView *strip = nullptr;
    int buttonTaps = 0;

protected:
    // Frames are in the points of the root view, and later subviews lie over earlier ones. That
    // order matters for the strip and the page dots, which overlap; the other controls have places
    // of their own.
    void viewDidLoad() override
    {
        View *root = view();
        root->setBackgroundColor(Color::rgb(236, 246, 245));
        label = new Label(QRectF(15, 12, 290, 40), QStringLiteral("宝宝今天在幼儿园吃得很好，午睡也很安稳，下午还画了一幅画。"));
        label->setNumberOfLines(2);
        label->setFont(Font::system(14));
        root->addSubview(label);

        auto *avatar = new ImageView(QRectF(15, 60, 44, 44), Image::named(QStringLiteral("mine_nav_sel.png")));
        avatar->setContentMode(ContentMode::ScaleAspectFit);
        avatar->setBackgroundColor(Qt::white);
        avatar->setCornerRadius(5);
        avatar->setBorderWidth(1);
        avatar->setBorderColor(Qt::white);
        avatar->setTag(201);
        root->addSubview(avatar);

        button = new Button(QRectF(70, 60, 235, 44));
        button->setTitle(QStringLiteral("登录"));
        button->setTitleFont(Font::boldSystem(17));
        button->setBackgroundColor(kGreen);
        button->setCornerRadius(6);
        // The test finds the button by this tag, so it must stay the same as the 101 tapped there.
        button->setTag(101);
        button->addTarget(Control::Event::TouchUpInside, [this](Control *) { ++buttonTaps; });
        root->addSubview(button);

        field = new TextField(QRectF(15, 116, 290, 40));
        field->setPlaceholder(QStringLiteral("请输入手机号"));
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setReturnKeyType(TextInput::ReturnKey::Next);
        root->addSubview(field);

        text = new TextView(QRectF(15, 166, 290, 70));
        text->setPlaceholder(QStringLiteral("说点什么吧"));
        text->setCornerRadius(5);
        root->addSubview(text);

        auto *switchLabel = new Label(QRectF(15, 248, 200, 31), QStringLiteral("接收消息提醒"));
        switchLabel->setFont(Font::system(15));
        root->addSubview(switchLabel);
        toggle = new Switch(QPointF(254, 248));
        root->addSubview(toggle);

        strip = new ScrollView(QRectF(15, 292, 290, 100));
        strip->setPagingEnabled(true);
        // Three pages of 290 points make 870. The content width, the page frames and the division
        // in onDidEndDecelerating all use the strip's own width of 290 and have to change
        // together.
        strip->setContentSize(QSizeF(290 * 3, 100));
        strip->setCornerRadius(6);
        const QColor colours[] = {Color::rgb(255, 170, 60), Color::rgb(120, 200, 110), Color::rgb(100, 160, 230)};
        for (int i = 0; i < 3; ++i) {
            auto *page = new Label(QRectF(290 * i, 0, 290, 100), QStringLiteral("活动 %1").arg(i + 1));
            page->setBackgroundColor(colours[i]);
            page->setTextColor(Qt::white);
            page->setTextAlignment(Qt::AlignHCenter);
            page->setFont(Font::boldSystem(22));
            strip->addSubview(page);
        }
        root->addSubview(strip);
        // The dots take y 372 to 392, the lowest 20 points of the strip, which ends at 292 + 100 =
        // 392. Added before the strip, they would be hidden by its coloured pages.
        pages = new PageControl(QRectF(15, 372, 290, 20));
        pages->setNumberOfPages(3);
        root->addSubview(pages);
        // The dots follow only when the strip has come to rest, not during the drag. An offset of
        // 290 gives page 1 and 580 gives page 2; the cast cuts off fractions, so 289 would still
        // be page 0.
        strip->onDidEndDecelerating = [this](ScrollView *s) { pages->setCurrentPage(int(s->contentOffset().x() / 290)); };

        spinner = new ActivityIndicator(ActivityIndicator::Style::Gray);
        spinner->setFrame(QRectF(150, 400, 20, 20));
        root->addSubview(spinner);
        // It is never stopped, and the test checks later that it still turns. The waits for
        // runningCount() to reach 0 therefore depend on the spinner not being counted there.
        spinner->startAnimating();
    }
};

// The section argument is ignored, so every section would have the same 10,000 rows. The rows hold
// no data: each text is worked out from the row number when its cell is asked for.
class ListSource : public TableViewDataSource {
public:
    int numberOfRows(TableView &, int) override { return 10000; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        // A new cell is made only when none is free for reuse. Both calls must use the same
        // identifier: a cell made under another name would not be found here again, and the count
        // of cells would grow with scrolling.
        auto *cell = table.dequeueReusableCell(QStringLiteral("Row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("Row"));
        // Everything shown is set on each pass, because a reused cell still carries the text of
        // its former row. Rows count from 0 and the label from 1, so row 0 reads 第 1 条通知.
        cell->textLabel()->setText(QStringLiteral("第 %1 条通知").arg(path.row + 1));
        cell->detailTextLabel()->setText(QStringLiteral("小一班 · 张老师"));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
};

class Titled : public ViewController {
public:
    explicit Titled(const QString &title) { setTitle(title); }
};

// `image` is the common start of two picture names: "shuttle" gives "shuttle_nav_nor.png" and
// "shuttle_nav_sel.png" for the tab's two states. The modal screen also comes through here for the
// same bar, with an empty title as it is not one of the tabs.
NavigationController *tabRoot(ViewController *screen, const QString &title, const QString &image)
{
    auto *nav = new NavigationController(screen);
    nav->navigationBar()->setBackgroundImage(Image::named(QStringLiteral("title_bar_bg_7.png")));
    nav->navigationBar()->setTitleColor(Qt::white);
    nav->navigationBar()->setTintColor(Qt::white);
    nav->navigationBar()->setShowsShadow(false);
    nav->setTabBarItem(new TabBarItem(title, Image::named(image + QStringLiteral("_nav_nor.png")),
                                      Image::named(image + QStringLiteral("_nav_sel.png"))));
    return nav;
}

} // namespace

TEST(Gallery, EveryControlNavigationTabsModalAlertHudAndALongTable)
{
    // The speed factor and the status bar style belong to the whole process, not to this window,
    // so both are set again at the end for the tests that follow.
    Animation::setSpeedFactor(0.3);
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
    auto window = std::make_unique<Window>();
    auto *controls = new ControlsScreen;
    controls->setTitle(QStringLiteral("控件"));
    auto *tableScreen = new Titled(QStringLiteral("消息"));
    auto *tabs = new TabBarController;
    // The order fixes the indexes used below: the controls are tab 0, and the table's screen is
    // tab 1, which gets the badge and is tapped later.
    tabs->setViewControllers({tabRoot(controls, QStringLiteral("接送"), QStringLiteral("shuttle")),
                              tabRoot(tableScreen, QStringLiteral("消息"), QStringLiteral("message")),
                              tabRoot(new Titled(QStringLiteral("发现")), QStringLiteral("发现"), QStringLiteral("find")),
                              tabRoot(new Titled(QStringLiteral("我的")), QStringLiteral("我的"), QStringLiteral("mine"))});
    tabs->tabBar()->setTitleColors(Qt::black, kGreen);
    tabs->viewControllers().at(1)->tabBarItem()->setBadgeValue(QStringLiteral("3"));
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();

    // Controls, driven by touch and typing.
    EXPECT_EQ(UiTrace::topViewController(), controls);
    EXPECT_TRUE(testsupport::tapTagWhenStill(101));
    EXPECT_EQ(controls->buttonTaps, 1);
    TouchSimulator::tap(controls->field);
    testsupport::typeText(controls->field, QStringLiteral("13800138000"));
    EXPECT_EQ(controls->field->text(), QStringLiteral("13800138000"));
    TouchSimulator::tap(controls->text);
    testsupport::typeText(controls->text, QStringLiteral("老师您好，明天请假一天。"));
    EXPECT_EQ(controls->text->text(), QStringLiteral("老师您好，明天请假一天。"));
    // The shot is meant to show the keyboard at rest, so being visible is not enough: its
    // animation must be over too.
    ASSERT_TRUE(testsupport::waitFor([] { return Keyboard::shared().isVisible() && Animation::runningCount() == 0; }));
    shoot(QStringLiteral("01_controls_keyboard"));
    // The keyboard has to be gone before the switch and the strip are touched, as it could cover
    // the lower part of the screen.
    controls->view()->endEditing();
    ASSERT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible() && Animation::runningCount() == 0; }));
    TouchSimulator::tap(controls->toggle);
    EXPECT_TRUE(controls->toggle->isOn());
    const QPointF stripCentre = TouchSimulator::centerOf(controls->strip);
    // The finger goes from 100 points right of the centre to 100 left of it. Those 200 points are
    // more than half of a 290-point page, so paging settles on exactly 290, the second page.
    TouchSimulator::drag(stripCentre + QPointF(100, 0), stripCentre - QPointF(100, 0), 120, 6);
    ASSERT_TRUE(testsupport::waitFor([&] { return !controls->strip->isDecelerating(); }));
    EXPECT_EQ(controls->strip->contentOffset().x(), 290);
    EXPECT_EQ(controls->pages->currentPage(), 1);
    EXPECT_TRUE(controls->spinner->isAnimating());
    shoot(QStringLiteral("02_controls"));

    // Push and pop.
    auto *nav = controls->navigationController();
    ASSERT_NE(nav, nullptr);
    auto *detail = new Titled(QStringLiteral("通知详情"));
    auto *body = new Label(QRectF(15, 15, 290, 60), QStringLiteral("明天上午九点开家长会，请准时参加。"));
    body->setNumberOfLines(0);
    detail->view()->setBackgroundColor(Qt::white);
    detail->view()->addSubview(body);
    nav->pushViewController(detail, true);
    ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
    EXPECT_EQ(UiTrace::topViewController(), detail);
    EXPECT_EQ(nav->navigationBar()->shownTitle(), QStringLiteral("通知详情"));
    shoot(QStringLiteral("03_pushed"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return nav->navigationBar()->backButton(); }));
    // The stack size and the animation are both waited for, so that the next check meets neither a
    // half-finished pop nor a moving screen.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1 && Animation::runningCount() == 0; }));
    EXPECT_EQ(UiTrace::topViewController(), controls);

    // Tab switch to a table of 10,000 rows, scrolled by a flick.
    TouchSimulator::tap(tabs->tabBar()->mapTo(Screen::main().display(), tabs->tabBar()->itemRect(1).center().toPoint()));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(UiTrace::topViewController(), tableScreen);
    // The table is given only a pointer to this local, so it has to outlive the table's use of it.
    // That is why the window is reset explicitly at the end, while the source still exists.
    ListSource source;
    auto *table = new TableView(tableScreen->view()->bounds());
    table->setRowHeight(60);
    table->setDataSource(&source);
    tableScreen->view()->addSubview(table);
    table->reloadData();
    // 10,000 rows of 60 points each: the full height is known although only a few cells are ever
    // made.
    EXPECT_EQ(table->contentSize().height(), 600000);
    TouchSimulator::drag(QPointF(160, 450), QPointF(160, 150), 60, 6);
    ASSERT_TRUE(testsupport::waitFor([&] { return !table->isDecelerating(); }));
    // The finger itself moves 300 points, from y 450 to 150. An offset beyond 300 shows that the
    // table ran on after the finger was lifted.
    EXPECT_GT(table->contentOffset().y(), 300);
    EXPECT_LE(table->visibleCells().size(), 10);
    EXPECT_LE(table->cellCount(), 20) << "only a screenful of cells exists";
    shoot(QStringLiteral("04_table"));

    // Modal screen over the tabs.
    auto *modal = new Titled(QStringLiteral("发布"));
    auto *modalNav = tabRoot(modal, QString(), QStringLiteral("find"));
    // The dismissal is asked of the inner screen, although it is the navigation controller around
    // it that was presented. The wait after the tap checks that the presenting screen has let go
    // of it.
    auto *close = new BarButtonItem(QStringLiteral("取消"), [modal] { modal->dismissViewController(true); });
    modal->navigationItem()->setLeftBarButtonItem(close);
    modal->view()->setBackgroundColor(Qt::white);
    bool presented = false;
    tableScreen->presentViewController(modalNav, true, [&] { presented = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return presented; }));
    EXPECT_EQ(UiTrace::topViewController(), modal);
    EXPECT_FALSE(tabs->view()->isVisibleOnScreen());
    shoot(QStringLiteral("05_modal"));
    EXPECT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !tableScreen->presentedViewController(); }));
    EXPECT_TRUE(tabs->view()->isVisibleOnScreen());

    // An alert, answered by tapping its button.
    int clicked = -1;
    auto *alert = new AlertView(QString(), QStringLiteral("亲，请点击立即登录！"), nullptr, QStringLiteral("我知道了"),
                                {QStringLiteral("立即登录")});
    // Index 0 is the cancel button and the others follow from 1, so 立即登录 reports 1. Starting
    // `clicked` at -1 keeps "no answer yet" apart from a tap on cancel.
    alert->setClickHandler([&](AlertView &, int index) { clicked = index; });
    alert->show();
    ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
    // The trace lists the message, then the cancel button, then the others; the empty title leaves
    // no entry.
    EXPECT_EQ(UiTrace::shared().last(QStringLiteral("alert")).details,
              (QStringList{"亲，请点击立即登录！", "我知道了", "立即登录"}));
    shoot(QStringLiteral("06_alert"));
    EXPECT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("立即登录")));
    EXPECT_EQ(clicked, 1);
    ASSERT_TRUE(testsupport::waitFor([] { return AlertView::visibleAlerts().isEmpty(); }));

    // The HUD, busy then done.
    ProgressHUD::showWithStatus(QStringLiteral("正在加载..."), ProgressHUD::MaskType::Clear);
    ASSERT_TRUE(testsupport::waitFor([] { return ProgressHUD::isVisible() && Animation::runningCount() == 0; }));
    EXPECT_EQ(UiTrace::shared().last(QStringLiteral("hud.status")).text, QStringLiteral("正在加载..."));
    EXPECT_EQ(UiTrace::windowStack().last(), QStringLiteral("3000:Window")) << "the HUD is in front";
    shoot(QStringLiteral("07_hud"));
    // Called while the busy HUD is still up, without a dismiss between, so this covers the change
    // from one state to the other.
    ProgressHUD::showSuccess(QStringLiteral("发布成功"));
    EXPECT_EQ(UiTrace::shared().last(QStringLiteral("hud.success")).text, QStringLiteral("发布成功"));
    ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); }));

    window.reset();
    testsupport::spin();
    Application::shared().setStatusBarStyle(StatusBarStyle::Default);
    Animation::setSpeedFactor(1.0);
}
