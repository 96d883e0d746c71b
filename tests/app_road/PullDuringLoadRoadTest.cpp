#include "ShellWalkFixture.h"

#include "album/BabyPhotoViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/RefreshHeader.h"
#include "widgets/NoticeShareChooser.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;

namespace {

// What the test needs of a paged list screen, whichever class it is.
struct PagedList {
    std::function<QStringList()> ids;
    std::function<bool()> busy;
    QPointer<platform::RefreshHeader> header;
    QPointer<platform::LoadMoreFooter> footer;
};

// An empty PagedList (no header, no footer) when the screen is not there.
template <typename Screen>
PagedList pagedList(Screen *screen)
{
    if (!screen)
        return {};
    const QPointer<Screen> guard(screen);
    return {[guard] {
                QStringList ids;
                for (const QVariant &post : guard ? guard->listArray() : QVariantList())
                    ids << post.toMap().value(QStringLiteral("id")).toString();
                return ids;
            },
            [guard] {
                return guard && (guard->isFetching() || guard->refreshHeader()->isRefreshing() || guard->loadMoreFooter()->isRefreshing());
            },
            screen->refreshHeader(), screen->loadMoreFooter()};
}

struct PullCase {
    ShellRoad road;     // from the discovery tab to the list
    bool album;
    const char *route;  // the page's path or SOAP action
};

} // namespace

// A pull while a page is on its way is not dropped: a pull-down asks for the first page again
// and a pull-up for the next one at once, and the older page's reply is not shown.
class PullDuringLoadRoadTest : public ShellWalkFixture {
protected:
    int pageRequests(const QString &route) const
    {
        int n = 0;
        for (const devserver::LoggedRequest &request : dev.requestLog())
            n += request.path.endsWith(route) || request.operation == route;
        return n;
    }

    // The list at the end of the case's road; an empty PagedList when it did not open.
    PagedList open(const PullCase &c)
    {
        if (openRoad(c.road).isEmpty())
            return {};
        platform::ViewController *screen = platform::UiTrace::topViewController();
        if (c.album)
            return pagedList(qobject_cast<BabyPhotoViewController *>(screen));
        return pagedList(qobject_cast<HappyTimeViewController *>(screen));
    }

    // Starts `first`, and once its request is at the server, `second`; the server holds every
    // reply of the route for `held` after its request came. True when the second pull's
    // request went out while the first was on its way: the test saw it at the server before
    // `held` had passed since the first pull began, so before the first reply could leave.
    bool pullWhileLoading(platform::RefreshControl *first, platform::RefreshControl *second, const QString &route)
    {
        const std::chrono::milliseconds held = testsupport::scaled(3000ms);
        dev.setLatency(route, held);
        const int before = pageRequests(route);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        first->beginRefreshing();
        const bool sent = testsupport::waitFor([&] { return pageRequests(route) == before + 1; }, 3000ms);
        second->beginRefreshing();
        const bool superseded = testsupport::waitFor([&] { return pageRequests(route) == before + 2; }, 1000ms);
        const qint64 secondSeenMs = sinceFirst.elapsed();
        dev.setLatency(route, 0ms);
        EXPECT_LT(secondSeenMs, held.count()) << "the second pull went out only once the first page could have come";
        return sent && superseded && secondSeenMs < held.count();
    }
};

TEST_F(PullDuringLoadRoadTest, APullWhileAPageLoadsAsksForItsOwnPageAndDropsTheOlder)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const PullCase cases[] = {
        {{"moments feed", 2, {text("家园圈")}}, false, "/babyHappyMoment/getHappyMoment"},
        {{"my moments", 2, {text("家园圈"), avatar<HappyTimeViewController>("my moments")}}, false,
         "/babyHappyMoment/getMyHappyMoment"},
        {{"album feed", 2, {text("Pindrel"), text("班级圈")}}, true, "babyAlbum"},
        {{"my album", 2, {text("Pindrel"), text("班级圈"), avatar<BabyPhotoViewController>("my album")}}, true, "myBabyAlbum"},
    };
    for (const PullCase &c : cases) {
        SCOPED_TRACE(c.road.name);
        const QString route = QString::fromLatin1(c.route);
        PagedList list = open(c);
        ASSERT_TRUE(list.header && list.footer);
        ASSERT_TRUE(testsupport::waitFor([&] { return !list.busy() && !list.ids().isEmpty(); }, 8000ms));
        const QStringList firstPage = list.ids();
        // A whole page (three posts, five in my album) with more behind it.
        ASSERT_GE(firstPage.size(), 3);

        // A pull-down during a pull-up: the first page again, alone.
        EXPECT_TRUE(pullWhileLoading(list.footer, list.header, route));
        ASSERT_TRUE(testsupport::waitFor([&] { return !list.busy(); }, 8000ms));
        // A page the list dropped that was still answered would land by then.
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(list.ids().join(u' ').toStdString(), firstPage.join(u' ').toStdString());

        // A pull-up during a pull-down: the next page under the first.
        EXPECT_TRUE(pullWhileLoading(list.header, list.footer, route));
        ASSERT_TRUE(testsupport::waitFor([&] { return !list.busy(); }, 8000ms));
        testsupport::waitForRequestsToEnd();
        const QStringList twoPages = list.ids();
        EXPECT_GT(twoPages.size(), firstPage.size());
        EXPECT_EQ(twoPages.mid(0, firstPage.size()).join(u' ').toStdString(), firstPage.join(u' ').toStdString());
        EXPECT_EQ(QSet<QString>(twoPages.begin(), twoPages.end()).size(), twoPages.size()) << "no post twice";

        platform::ProgressHUD::dismiss();
        backToTheTabs();
    }
}
