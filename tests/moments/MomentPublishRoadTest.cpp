// A teacher records and publishes a video moment against the devserver, and the class feed
// then shows it first, its movie served back in ranges.

#include "support/HudShown.h"
#include "support/MovieFixture.h"
#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "app/MainNavigationController.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyMomentsPublishRequest.h"
#include "moments/HappyTimePublishViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QUrl>

#include <httplib.h>

using namespace std::chrono_literals;

// The first test goes through the screens as a user would, the second sends the publish request
// directly and looks at how the server's refusal reaches the caller.
class MomentPublishRoadTest : public testsupport::DevServerWindowTest {};

TEST_F(MomentPublishRoadTest, PublishedVideoLeadsTheClassFeed)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QString(),
            {{QStringLiteral("classId"), QStringLiteral("61001")},
             {QStringLiteral("classRoleId"), QStringLiteral("10001")},
             {QStringLiteral("schoolId"), QStringLiteral("51001")}});

    const QString recording = platform::Sandbox::home() + QStringLiteral("/tmp/road.mkv");
    // Writing a file does not create missing directories, so the folder has to exist before the
    // movie is written.
    QDir().mkpath(platform::Sandbox::home() + QStringLiteral("/tmp"));
    ASSERT_TRUE(testsupport::writeTestMovie(recording, testsupport::MovieRecipe()));

    auto *publisher = new HappyTimePublishViewController;
    auto *nav = new MainNavigationController(new platform::ViewController);
    window->setRootViewController(nav);
    nav->pushViewController(publisher, false);
    testsupport::spin();

    // The choice is queued before the picker can open, because button 0 of the action sheet leads
    // straight to it and the test has no later point at which to supply a file.
    platform::ImagePicker::injectNextChoice(recording);
    ASSERT_TRUE(testsupport::tapTagWhenStill(HappyTimePublishViewController::kCellImageTag));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
    platform::ActionSheet::visibleSheets().first()->clickButtonAtIndex(0);
    // A first frame means that the picked movie has been read. Publishing waits for it, with a
    // longer limit than the other steps get.
    ASSERT_TRUE(testsupport::waitFor([&] { return !publisher->firstFrame().isNull(); }, 20s));
    platform::TouchSimulator::tap(publisher->noticeContent);
    testsupport::typeText(publisher->noticeContent, QStringLiteral("小朋友们在种向日葵"));
    // Taken before the tap, so that a success message shown right after it still falls inside the
    // time searched.
    const auto published = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
    EXPECT_EQ(testsupport::waitForHudShown(published, [](const testsupport::HudShowing &s) {
                  return s.kind == platform::ProgressHUD::Kind::Success;
              }).text,
              QStringLiteral("发布成功"));

    auto *feed = new HappyTimeViewController;
    window->setRootViewController(new MainNavigationController(feed));
    // The idle checks alone would also pass before the first fetch has begun, so the list must
    // hold something too. This controller is new and had no part in publishing, so what it lists
    // was fetched.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !feed->isFetching() && !feed->refreshHeader()->isRefreshing() && !feed->listArray().isEmpty();
    }, 8s));
    const QVariantMap newest = feed->listArray().first().toMap();
    EXPECT_EQ(HappyMomentRecord::title(newest), QStringLiteral("小朋友们在种向日葵"));
    ASSERT_TRUE(HappyMomentRecord::isVideoPost(newest));
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-after-video-publish"));

    // The movie comes back from the upload store, in ranges as players ask for it.
    const QStringList movies = HappyMomentRecord::attachmentUrls(newest);
    ASSERT_EQ(movies.size(), 1);
    const QUrl url(movies.first());
    // The client wants host and port apart from the path. The attachment URL must name its port,
    // since QUrl::port() returns -1 when there is none.
    httplib::Client client(url.host().toStdString(), url.port());
    const auto whole = client.Get(url.path().toStdString());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    // Both ends of an HTTP byte range are included, so 4-11 is 11 - 4 + 1 = 8 bytes, the same as
    // substr(4, 8). A server that ignored the header would answer 200 with the whole movie.
    const auto part = client.Get(url.path().toStdString(), {{"Range", "bytes=4-11"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, whole->body.substr(4, 8));
}

TEST_F(MomentPublishRoadTest, UnknownAttachmentIsRefused)
{
    // With no screen involved, the values that describe the signed-in teacher are put into the
    // shared settings by hand before the request is made.
    SettingData &data = SettingData::sharedSettingData();
    data.userId = QStringLiteral("10001$11000000");
    data.provinceCode = QStringLiteral("11000000");
    data.userType = UserTypeTeacher;
    data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("61001")},
                             {QStringLiteral("classRoleId"), QStringLiteral("10001")},
                             {QStringLiteral("schoolId"), QStringLiteral("51001")}};
    auto request = HappyMomentsPublishRequest::initRequest();
    request->creater = QStringLiteral("10001");
    request->contentStr = QStringLiteral("没有附件");
    // This id belongs to no uploaded file. The server has to turn the whole post down and not
    // publish the text alone.
    request->attId = QStringLiteral("no-such-file");
    int failed = 0;
    request->setFailedBlock([&](TolvaneRequest &) { ++failed; });
    request->startRun();
    // The callback runs from the event loop, so code and message are read after it has fired. A
    // refusal still carries both from the reply.
    ASSERT_TRUE(testsupport::waitFor([&] { return failed == 1; }));
    EXPECT_EQ(request->ResultCode(), 500);
    EXPECT_EQ(request->ResultMsg(), QStringLiteral("附件不存在"));
}
