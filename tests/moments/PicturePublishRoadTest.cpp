// A teacher publishes a picture moment and an album post against the devserver: the class
// feed then shows the moment first with its pictures, and the album holds the post with
// the handler's 160 x 160 thumbnails.

#include "moments/PicturePublishRoadFixture.h"

#include "album/BabyPhotoPublishViewController.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/HappyTimeViewController.h"
#include "tools/devserver/CommentStore.h"

#include <QJsonArray>
#include <QUrl>

#include <httplib.h>

using namespace std::chrono_literals;

// Publishes through publishOn(), which gives the publisher a window root of its own, and then
// looks at what arrived. The moment is checked through a newly opened class feed, the album post
// in the devserver's store and by fetching its thumbnail over HTTP.
class PicturePublishRoadTest : public PicturePublishRoadFixture {};

TEST_F(PicturePublishRoadTest, PictureMomentLeadsTheClassFeed)
{
    // The final HUD text is the verdict; a step that fails earlier returns its own text, such as
    // "no picker", which then shows in the failure.
    ASSERT_EQ(publishOn(new HappyTimePicesPublishViewController, QStringLiteral("滑梯和沙坑"),
                        QStringLiteral("picture-moment-road")), QStringLiteral("发布成功"));
    auto *feed = new HappyTimeViewController;
    window->setRootViewController(new MainNavigationController(feed));
    // The header is waited for as well, so the screenshot does not catch it still open.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !feed->isFetching() && !feed->refreshHeader()->isRefreshing() && !feed->listArray().isEmpty();
    }, 8s));
    const QVariantMap newest = feed->listArray().first().toMap();
    EXPECT_EQ(HappyMomentRecord::title(newest), QStringLiteral("滑梯和沙坑"));
    EXPECT_EQ(HappyMomentRecord::pictureUrls(newest).size(), 2);
    testsupport::spin(300ms);
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-after-picture-publish"));
}

TEST_F(PicturePublishRoadTest, AlbumPostKeepsTheHandlersThumbnails)
{
    ASSERT_EQ(publishOn(new BabyPhotoPublishViewController, QStringLiteral("滑梯 & 沙坑"),
                        QStringLiteral("album-publish-road")), QStringLiteral("发布成功"));
    // first() is taken as the newest post of class 61001, the class the fixture logs in with.
    const QJsonObject newest = s_server->comments().postsOfClass(devserver::CommentStore::Kind::Album, QStringLiteral("61001")).first();
    EXPECT_EQ(newest.value(QStringLiteral("content")).toString(), QStringLiteral("滑梯 & 沙坑"));
    const QJsonArray thumbnails = newest.value(QStringLiteral("thumbnailURLs")).toArray();
    ASSERT_EQ(thumbnails.size(), 2);
    // The stored address has to be expanded by the server before host, port and path can be taken
    // from it.
    const QUrl url(s_server->expand(thumbnails.first().toObject().value(QStringLiteral("thumbnailURL")).toString()));
    httplib::Client client(url.host().toStdString(), url.port());
    const auto thumbnail = client.Get(url.path().toStdString());
    ASSERT_TRUE(thumbnail);
    // The photos are 640 x 480, so a square of 160 shows that the server made the thumbnail.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(thumbnail->body)).size(), QSize(160, 160));
}
