/*
 * Walks through the two article lists as a user would, in a real window and with articles from a
 * development server. showList puts a list at the root of a navigation controller, rowsShown waits
 * for a fetch to end with the expected rows, and picturesShown then waits for the images before a
 * screenshot is taken. The expected row counts and titles depend on the articles that server
 * holds, so changing its data means changing the numbers here.
 */
#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "core/Palette.h"
#include "info/DetailInforViewController.h"
#include "info/InformationCell.h"
#include "info/ParentingCollectionViewController.h"
#include "info/SafePickViewController.h"
#include "platform/services/ShareSdk.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace std::chrono_literals;

class ArticleRoadTest : public testsupport::DevServerWindowTest {
protected:
    // Does not own the controller and turns null if it is destroyed. showList must run before a
    // test reads it.
    QPointer<platform::NavigationController> nav;

    void showList(ArticleListViewController *list)
    {
        nav = new platform::NavigationController(list);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
    }

    // The row count alone could match while a fetch is still running, so both conditions must hold
    // together. Waiting for a new count, such as 6 after 3, also keeps the old state from passing
    // right after a pull. Gives false after 8 seconds.
    static bool rowsShown(ArticleListViewController *list, int rows)
    {
        return testsupport::waitFor([&] {
            return !list->isFetching() && list->inforTable()->numberOfRows(0) == rows;
        }, 8000ms);
    }

    // Waits until the pictures of the rows on screen have arrived.
    static bool picturesShown(ArticleListViewController *list)
    {
        // Cells of another class are skipped, and a table with no visible cells passes at once, so
        // call this after rowsShown has confirmed the rows.
        return testsupport::waitFor([&] {
            for (platform::TableViewCell *cell : list->inforTable()->visibleCells()) {
                auto *row = qobject_cast<InformationCell *>(cell);
                if (row && row->imageView()->image().isNull())
                    return false;
            }
            return true;
        }, 8000ms);
    }
};

TEST_F(ArticleRoadTest, TheParentingListPagesThroughTheServersArticlesAndOpensOne)
{
    auto *list = new ParentingCollectionViewController;
    showList(list);
    ASSERT_TRUE(rowsShown(list, 3));
    // This article is last on the first page and is still last, at row 10, once the other pages
    // are in: pages fetched later go in above it. The same title is looked for again on the detail
    // screen and on the shared page.
    EXPECT_EQ(list->listArray().last().value(QStringLiteral("title")).toString(), QStringLiteral("如何帮助孩子度过入园焦虑"));
    EXPECT_TRUE(picturesShown(list));
    testsupport::screenshot(window.get(), QStringLiteral("road-parenting-list"));

    // Pull at the top until the server has no more: 11 articles in pages of 3.
    for (int rows : {6, 9, 11}) {
        list->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(rowsShown(list, rows));
    }
    list->refreshHeader()->beginRefreshing();
    EXPECT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("没有更多数据了"); }));
    // Four pages were loaded (3 + 3 + 3 + 2 rows), and the number reads 3 after the further pull
    // that brought nothing.
    EXPECT_EQ(list->pageNumber(), 3);
    platform::ProgressHUD::dismiss();

    // Rows count from 0, so index 10 is the last of the 11.
    list->inforTable()->scrollToRow(platform::IndexPath{0, 10}, platform::TableView::ScrollPosition::Bottom, false);
    testsupport::spin(50ms);
    auto *bottom = qobject_cast<InformationCell *>(list->inforTable()->cellForRow(platform::IndexPath{0, 10}));
    ASSERT_NE(bottom, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bottom; }));
    // Two controllers on the stack are the list and the detail screen pushed by the tap.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    auto *detail = qobject_cast<DetailInforViewController *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("如何帮助孩子度过入园焦虑"));
    EXPECT_TRUE(testsupport::waitFor([&] { return !detail->imageView()->image().isNull(); }, 8000ms));
    testsupport::screenshot(window.get(), QStringLiteral("road-parenting-detail"));

    // The link it shares opens the article's page on the share host.
    detail->shareButtonAction();
    platform::ShareSheet *sheet = platform::ShareSdk::shared().visibleSheet();
    ASSERT_NE(sheet, nullptr);
    // The link is copied out before the sheet is dismissed, and the sheet is not touched after
    // that.
    const QUrl link(sheet->content().field(QStringLiteral("url")).toString());
    sheet->dismiss();
    QNetworkAccessManager network;
    QNetworkReply *page = network.get(QNetworkRequest(link));
    // The wait keeps the event loop turning, which the network reply needs in order to finish.
    ASSERT_TRUE(testsupport::waitFor([page] { return page->isFinished(); }));
    EXPECT_EQ(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Status 200 could also come with a general page, so the body has to contain the article's
    // title.
    EXPECT_TRUE(QString::fromUtf8(page->readAll()).contains(QStringLiteral("如何帮助孩子度过入园焦虑")));
    page->deleteLater();
}

TEST_F(ArticleRoadTest, TheSafetyListShowsItsFirstPage)
{
    auto *list = new SafePickViewController;
    showList(list);
    // The first page holds ten rows here, against three in the parenting list.
    ASSERT_TRUE(rowsShown(list, 10));
    EXPECT_EQ(list->listArray().last().value(QStringLiteral("title")).toString(), QStringLiteral("冬季幼儿防滑倒安全提示"));
    EXPECT_TRUE(picturesShown(list));
    testsupport::screenshot(window.get(), QStringLiteral("road-safety-list"));
}
