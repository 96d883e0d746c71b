// The promotion list on a window with the devserver behind it: one rounded "Trasken" row
// whose tap hands the partner's download page (served by the download host) to the browser.
#include "support/SharedDevServerTest.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include "info/APPAplicationCell.h"
#include "info/ApplicationStoresViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Window.h"
#include "core/Palette.h"

#include <httplib.h>

#include <QPointer>
#include <QUrl>

using platform::IndexPath;

// Gives each test a fresh window with the promotion list as the root of a navigation controller,
// and keeps the addresses handed to the browser so that a test can read them back.
class PromotionTest : public testsupport::SharedDevServerTest {
protected:
    std::unique_ptr<platform::Window> window;
    QPointer<platform::NavigationController> nav;
    // A plain pointer, which unlike nav does not turn null when its object goes. Use it only while
    // the controller made in SetUp is still the window's root.
    ApplicationStoresViewController *screen = nullptr;

    void SetUp() override
    {
        SharedDevServerTest::SetUp();
        // A static setting that outlasts the test, so TearDown puts it back to 1 for the tests
        // that follow.
        platform::Animation::setSpeedFactor(0);
        platform::UrlOpener::setRecording(true);
        // Starts from an empty record; the tap test counts the opened addresses and expects
        // exactly one.
        platform::UrlOpener::clearRecorded();
        window = std::make_unique<platform::Window>();
        window->makeKeyAndVisible();
        screen = new ApplicationStoresViewController;
        nav = new platform::NavigationController(screen);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
        testsupport::spin();
    }

    void TearDown() override
    {
        // The window goes first and the event loop then gets a turn, so work left over from
        // closing it runs before the base class tears down.
        window.reset();
        testsupport::spin();
        platform::UrlOpener::clearRecorded();
        platform::Animation::setSpeedFactor(1);
        SharedDevServerTest::TearDown();
    }
};

TEST_F(PromotionTest, ListsTraskenOnceWithItsRoundedIcon)
{
    platform::TableView *table = screen->tableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(table->rectForRow(IndexPath{0, 0}).height(), 70);

    auto *cell = qobject_cast<APPAplicationCell *>(table->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("appAplicationCell"));
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("Trasken"));
    EXPECT_FALSE(cell->iconImagV()->image().isNull());
    EXPECT_EQ(cell->iconImagV()->cornerRadius(), 5);
    // The radius alone does not cut the picture; the corners look round only because the view also
    // clips to its bounds.
    EXPECT_TRUE(cell->iconImagV()->clipsToBounds());
    EXPECT_EQ(table->backgroundColor(), QColor(244, 248, 242));
    testsupport::screenshot(window.get(), QStringLiteral("promotion-list"));
}

TEST_F(PromotionTest, TapOpensThePartnersDownloadPageAndLeavesTheRowUnselected)
{
    platform::TableView *table = screen->tableView();
    // The point is taken from the row's own rectangle, so the tap still hits the row if its height
    // or position changes.
    table->tapAt(table->rectForRow(IndexPath{0, 0}).center());
    testsupport::spin();

    const QList<QUrl> opened = platform::UrlOpener::recorded();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(),
              QUrl(platform::Config::baseUrl(platform::Server::Download) + QStringLiteral("/partner/trasken.html")));
    // An empty optional means no row is selected once the tap has been handled.
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());

    // The page the browser gets is there on the download host.
    const QUrl page = opened.first();
    // Without its path the address is just scheme, host and port, which is what the client is
    // built from; the path goes to Get separately.
    httplib::Client client(page.toString(QUrl::RemovePath).toStdString());
    const auto reply = client.Get(page.path().toStdString());
    // The result is empty when no answer came at all, so this has to hold before the status and
    // the body are read.
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(QString::fromStdString(reply->body).indexOf(QStringLiteral("Trasken")), -1);
}

TEST_F(PromotionTest, BackButtonPopsTheList)
{
    auto *root = new ApplicationStoresViewController;
    auto *rootNav = new platform::NavigationController(root);
    // Takes the place of the controller from SetUp. The test needs a stack of two, since a list
    // that is itself the root has nothing to go back to.
    window->setRootViewController(rootNav);
    auto *pushed = new ApplicationStoresViewController;
    // Without animation both screens are on the stack at once, and the count of 2 makes the later
    // 1 mean that the pop happened.
    rootNav->pushViewController(pushed, false);
    testsupport::spin();
    ASSERT_EQ(rootNav->viewControllers().size(), 2);
    platform::BarButtonItem *back = pushed->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    // The button's view is looked up through a callback and tapped only when it has come to rest;
    // the pop is then waited for, not assumed to be done.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return back->customView(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return rootNav->viewControllers().size() == 1; }));
}
