/*
 * Checks how a menu container slides its root view aside to uncover a left or right menu, and when
 * its pan and tap gestures are available. The tests call the container's show and pan methods
 * directly and read the result from the root view's x position, the menus' superviews and the
 * showing flags. The fixture points the app's servers at a loopback fake and turns animations off;
 * both settings reach beyond one test, so they are undone afterwards.
 */
#include "RoadFixture.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"

#include "app/RZMenuController.h"
#include "info/ClassroomViewController.h"
#include "info/CooKBookViewController.h"
#include "notices/messages/MessageCentreViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

#include <memory>

class MenuControllerTest : public ::testing::Test {
protected:
    // The roots' screens ask their servers for data as they load: a loopback fake answers at
    // once, where the build's server names would leave host lookups running past the test's
    // end (and the process's, when it runs alone).
    testsupport::FakeServer server;

    void SetUp() override
    {
        RoadFixture::pointEveryServerAt(server.baseUrl());
        platform::Animation::setAnimationsEnabled(false);
    }
    void TearDown() override
    {
        platform::Animation::setAnimationsEnabled(true);
        // The fake server is a member and is destroyed after this call, so its address must be
        // dropped here before a later test can use it.
        RoadFixture::forgetEveryServer();
    }

    static std::unique_ptr<RZMenuController> container(platform::ViewController *root)
    {
        auto menu = std::make_unique<RZMenuController>(root);
        // The positions expected below belong to this 320-wide frame: a root moved to x 190 still
        // shows a strip of 130.
        menu->view()->setFrame(QRectF(0, 0, 320, 568));
        return menu;
    }
};

TEST_F(MenuControllerTest, OnlyRootsThatMayBeDraggedGetThePan)
{
    const struct {
        const char *name;
        // A factory rather than a finished controller, so each root is built only when its case
        // runs, after SetUp has set the server addresses.
        std::function<platform::ViewController *()> root;
        bool pan;
    } cases[] = {
        {"classroom first", [] { return new platform::NavigationController(new ClassroomViewController); }, false},
        {"cookbook first", [] { return new platform::NavigationController(new CooKBookViewController); }, false},
        {"message centre first", [] { return new platform::NavigationController(new MessageCentreViewController); }, true},
        {"root without children", [] { return new platform::NavigationController; }, true},
        {"tab bar root", [] {
             auto *tabs = new platform::TabBarController;
             tabs->setViewControllers({new ClassroomViewController});
             return tabs;
         }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = container(c.root());
        ASSERT_NE(menu->rootViewController(), nullptr);
        // A root that may not be dragged has a null pan, not a disabled one. The tap differs: it
        // exists for every root here and is merely disabled while no menu is open.
        EXPECT_EQ(menu->pan() != nullptr, c.pan);
        ASSERT_NE(menu->tap(), nullptr);
        EXPECT_FALSE(menu->tap()->isEnabled());
    }
}

TEST_F(MenuControllerTest, MenusOpenOneAtATimeAndTheRootComesBack)
{
    auto *first = new MessageCentreViewController;
    auto menu = container(new platform::NavigationController(first));
    // Checked before the menus are set, so the buttons found afterwards must have come from
    // setting them.
    EXPECT_EQ(first->navigationItem()->leftBarButtonItem(), nullptr);
    auto *left = new platform::ViewController(menu.get());
    auto *right = new platform::ViewController(menu.get());
    menu->setLeftViewController(left);
    menu->setRightViewController(right);
    EXPECT_NE(first->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_NE(first->navigationItem()->rightBarButtonItem(), nullptr);
    platform::View *rootView = menu->rootViewController()->view();

    menu->showLeftController(false);
    testsupport::spin();
    EXPECT_TRUE(menu->isShowingLeft());
    EXPECT_EQ(rootView->frame().x(), 190);
    EXPECT_EQ(left->view()->superview(), menu->view());
    EXPECT_TRUE(menu->tap()->isEnabled());

    // Opens the right menu straight from the open left one, without going back to the root first.
    // The root crosses from 190 to -190, and the left menu's view must leave the container so that
    // two menus never lie under the root together.
    menu->showRightController(false);
    testsupport::spin();
    EXPECT_FALSE(menu->isShowingLeft());
    EXPECT_TRUE(menu->isShowingRight());
    EXPECT_EQ(left->view()->superview(), nullptr);
    EXPECT_EQ(rootView->frame().x(), -190);

    menu->showRootController(false);
    testsupport::spin();
    EXPECT_FALSE(menu->isShowingRight());
    EXPECT_EQ(rootView->frame().x(), 0);
    EXPECT_EQ(right->view()->superview(), nullptr);
    // The tap is enabled only while a menu shows; left enabled here, it would stay active over the
    // root's own content.
    EXPECT_FALSE(menu->tap()->isEnabled());
}

TEST_F(MenuControllerTest, DraggingRightWithoutALeftMenuKeepsTheRootInPlace)
{
    auto menu = container(new platform::NavigationController(new MessageCentreViewController));
    platform::View *rootView = menu->rootViewController()->view();
    menu->panBegan(QPointF(300, 0));
    // The first point is the distance dragged. With no left menu to uncover, a drag of 120 leaves
    // the root at 0.
    menu->panChanged(QPointF(120, 0), QPointF(300, 0));
    EXPECT_EQ(rootView->frame().x(), 0);
    EXPECT_FALSE(menu->isShowingLeft());

    menu->setLeftViewController(new platform::ViewController(menu.get()));
    // The same drag again, now with a left menu: the root follows it to 120, short of the open
    // position at 190, and the menu already counts as showing.
    menu->panBegan(QPointF(300, 0));
    menu->panChanged(QPointF(120, 0), QPointF(300, 0));
    EXPECT_EQ(rootView->frame().x(), 120);
    EXPECT_TRUE(menu->isShowingLeft());
    // A fast fling to the right ends on the left menu.
    menu->panEnded(QPointF(1200, 0));
    // Polled rather than read once, because the root still has to travel from 120 to 190 after the
    // drag ends.
    EXPECT_TRUE(testsupport::waitFor([rootView] { return rootView->frame().x() == 190; }));
    EXPECT_TRUE(menu->isShowingLeft());
}
