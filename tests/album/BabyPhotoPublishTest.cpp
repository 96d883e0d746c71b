// "宝宝相册" driven as a person would: photos picked and uploaded, then "发布" queues
// "babyAlbumPublish" behind them.

#include "moments/PicturePublishFixture.h"

#include "album/AlbumNotifications.h"
#include "album/BabyAlbumPublishReply.h"
#include "album/BabyPhotoPublishViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/HudShown.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

namespace {

using platform::ProgressHUD;
using testsupport::FakeReply;

constexpr const char *kAlbumPath = "/BabyPhotoInterface.asmx";

// Each test starts on an open publish screen whose two photos are already uploaded as F1 and F2.
// The base fixture supplies the fake server, the current screen and the count of success
// notifications.
class BabyPhotoPublishTest : public PicturePublishFixture {
protected:
    // Counting starts before the screen opens, so every publication made through it is included in
    // the count.
    void SetUp() override
    {
        PicturePublishFixture::SetUp();
        countPublished(AlbumNotifications::BabyAlbumPublishSuccess);
        openWithTwoPhotos();
    }
    // Kept apart from SetUp because a successful publish closes the screen, and a test that
    // publishes again needs a new one. The upload answers are set before the photos are picked,
    // since picking is what starts the uploads. The ids must end up in the order of the photos:
    // red is F1 and green is F2.
    void openWithTwoPhotos()
    {
        open<BabyPhotoPublishViewController>();
        answerUploads({FakeReply::text("F1"), FakeReply::text("F2")});
        pickFromLibrary({picture(QStringLiteral("red.png"), Qt::red), picture(QStringLiteral("green.png"), Qt::green)});
        ASSERT_TRUE(waitForUploads());
        ASSERT_EQ(screen->imageStringArray, QStringList({QStringLiteral("F1"), QStringLiteral("F2")}));
    }
    static FakeReply albumReply(const QByteArray &json) { return soapReply("babyAlbumPublish", json); }
    // Taken just before the tap on "发布", so that publishError looks only at messages from that
    // publish on.
    std::chrono::steady_clock::time_point publishAsked;
    // The HUD is cleared first, so a message left by an earlier publish cannot pass for the answer
    // to this one.
    void publish()
    {
        ProgressHUD::dismiss();
        publishAsked = std::chrono::steady_clock::now();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
    }
    // The error the last publish ended on, up or already gone.
    QString publishError() const { return testsupport::waitForHudError(publishAsked).text; }
};

TEST_F(BabyPhotoPublishTest, PublishesTheUploadedPhotosToTheClassOrTheChild)
{
    struct Case {
        UserType type;
        const char *oldType;
        const char *id;
    };
    // A teacher publishes to the class, type "10" with id C1, and a parent to the child, type "20"
    // with id STU7. Both rounds run in one test, so the settings are changed before each publish.
    for (const Case &c : {Case{UserTypeTeacher, "10", "C1"}, Case{UserTypeParent, "20", "STU7"}}) {
        SCOPED_TRACE(c.oldType);
        // True in the second round, because the first one ends by clearing the pointer to the
        // popped screen.
        if (!screen)
            openWithTwoPhotos();
        SettingData::sharedSettingData().userType = c.type;
        SettingData::sharedSettingData().oldType = QString::fromLatin1(c.oldType);
        // Drops the requests recorded so far, so the count of one below belongs to this round
        // alone.
        first.clearRequests();
        // Answered once the sending HUD has been seen.
        const testsupport::ReplyGate sendingSeen;
        // Without the gate the reply could replace "正在发送..." before the test had seen it.
        first.on("POST", kAlbumPath, albumReply(R"({"result":"success","msg":"发布成功"})").heldBy(sendingSeen));
        write(QStringLiteral("A&B<C"));
        testsupport::screenshot(window.get(), QStringLiteral("album-publish-two-photos"));
        publish();
        ASSERT_TRUE(waitForHud(QStringLiteral("正在发送...")));
        sendingSeen.open();
        ASSERT_TRUE(waitForHud(QStringLiteral("发布成功")));
        EXPECT_EQ(shownHudKind(), ProgressHUD::Kind::Success);
        ASSERT_EQ(callsTo(first, kAlbumPath), 1);
        const testsupport::RecordedRequest call = first.lastRequest();
        EXPECT_EQ(call.header("SOAPAction"), QByteArray("http://tempuri.org/babyAlbumPublish"));
        // The order of the fields is compared too. The content is expected in escaped form,
        // "A&B<C" as "A&amp;B&lt;C", and the two picture ids are joined by a comma in upload
        // order.
        const QList<QPair<QString, QString>> expected = {
            {"userId", "10086$11000000"}, {"type", c.oldType}, {"Id", c.id}, {"content", "A&amp;B&lt;C"}, {"file", "F1,F2"}};
        EXPECT_EQ(soapChildren(call.body, QStringLiteral("babyAlbumPublish")), expected);
        // The pop waits a second from the result.
        EXPECT_EQ(testsupport::firstFailingSample(testsupport::hudShownAt(QStringLiteral("发布成功")), 800,
                                                  [&](qint64) { return onTop(); }),
                  -1);
        ASSERT_TRUE(testsupport::waitFor([&] { return !onTop(); }, std::chrono::seconds(3)));
        // The upper bound: the one second wait plus a scaled allowance for slow machines.
        EXPECT_LE(testsupport::msSinceHudShown(QStringLiteral("发布成功")), 1000 + testsupport::scaled(3000));
        screen = nullptr;
    }
    EXPECT_EQ(published, 2);
}

TEST_F(BabyPhotoPublishTest, RefusalsAndFailuresKeepEverythingForAnotherTry)
{
    // Exactly 500 characters, the longest text accepted; the first case adds one "a" to go over.
    // Qt stores each of these emoji as two UTF-16 units, so withEmoji has a size of 490 + 5 * 2 =
    // 500 and is still within the limit before encoding.
    const QString plain500(500, QChar(0x5B57));
    // Each emoji is sent as a bracketed code, so 490 characters and 5 emoji pass the first
    // check and fail the second.
    const QString withEmoji = QString(490, QChar(0x5B57)) + QStringLiteral("😊😊😊😊😊");
    struct Case {
        const char *name;
        FakeReply reply;
        QString text;
        QString hud;
        bool sent;
    };
    // The two texts that are too long are paired with a success reply on purpose: if one were sent
    // after all, it would publish and the checks below would fail. The other six reach the server
    // and differ in how the answer goes wrong.
    const QList<Case> cases = {
        {"plain text of 501", albumReply(R"({"result":"success","msg":"发布成功"})"), plain500 + "a",
         PicturePublishViewController::kTooLongText, false},
        {"encoded text over 500", albumReply(R"({"result":"success","msg":"发布成功"})"), withEmoji,
         BabyPhotoPublishViewController::kEncodedTooLongText, false},
        {"refused", albumReply(R"({"result":"fail","msg":"图片不存在"})"), "hi", "图片不存在", true},
        {"refused without a text", albumReply(R"({"result":"fail"})"), "hi", BabyPhotoPublishViewController::kRefusedText, true},
        {"not json", albumReply("oops"), "hi", BabyPhotoPublishViewController::kRefusedText, true},
        {"no result node", FakeReply::xml("<Envelope><Body/></Envelope>"), "hi", BabyPhotoPublishViewController::kRefusedText, true},
        {"error page", FakeReply::html("<html>500</html>", 500), "hi", BabyPhotoPublishViewController::kRefusedText, true},
        {"no reply", FakeReply::dropped(), "hi", "网络错误", true},
    };
    // All cases run on the same open screen, so each one also shows that the failure before it
    // left the screen usable.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.clearRequests();
        first.on("POST", kAlbumPath, c.reply);
        write(c.text);
        publish();
        EXPECT_EQ(publishError(), c.hud);
        // A dropped connection may be tried once more by the HTTP client.
        if (c.sent)
            EXPECT_GE(callsTo(first, kAlbumPath), 1);
        else
            EXPECT_EQ(callsTo(first, kAlbumPath), 0);
        // Trying again reuses the ids F1 and F2; the photos are not uploaded a second time.
        EXPECT_EQ(callsTo(first, kUploadPath), 0);
        EXPECT_EQ(screen->imageStringArray, QStringList({QStringLiteral("F1"), QStringLiteral("F2")}));
        EXPECT_EQ(screen->noticeContent->text(), c.text);
        EXPECT_TRUE(onTop());
    }
    EXPECT_EQ(published, 0);

    // After eight failures the same screen still publishes, this time with a text exactly at the
    // limit of 500.
    first.on("POST", kAlbumPath, albumReply(R"({"result":"success","msg":"发布成功"})"));
    write(plain500);
    publish();
    ASSERT_TRUE(waitForHud(QStringLiteral("发布成功")));
    EXPECT_EQ(published, 1);
}

TEST_F(BabyPhotoPublishTest, ThePlainTextIsCheckedBeforeThePhotos)
{
    // A new screen without photos, in place of the one SetUp prepared. With 501 characters and no
    // picture both checks would fail, so the message shown tells which one runs first.
    open<BabyPhotoPublishViewController>();
    write(QString(501, QLatin1Char('x')));
    publish();
    EXPECT_TRUE(waitForHud(PicturePublishViewController::kTooLongText));
    write(QStringLiteral("hi"));
    publish();
    EXPECT_TRUE(waitForHud(PicturePublishViewController::kNoPictureText));
}

TEST(BabyAlbumPublishReplyTest, ReadsTheResultNode)
{
    struct Case {
        QByteArray body;
        bool published;
        QString msg;
    };
    // A success without a msg still counts as published. A node of another operation, an array in
    // place of the object and a body that is not a SOAP reply all read as not published with an
    // empty msg, even where the foreign node carries the text "x".
    const QList<Case> cases = {
        {testsupport::soapReplyBody("babyAlbumPublish", R"({"result":"success","msg":"发布成功"})"), true, "发布成功"},
        {testsupport::soapReplyBody("babyAlbumPublish", R"({"result":"fail","msg":"图片不存在"})"), false, "图片不存在"},
        {testsupport::soapReplyBody("babyAlbumPublish", R"({"result":"success"})"), true, ""},
        {testsupport::soapReplyBody("share", R"({"result":"success","msg":"x"})"), false, ""},
        {testsupport::soapReplyBody("babyAlbumPublish", R"(["success"])"), false, ""},
        {"<html>", false, ""},
    };
    for (const Case &c : cases) {
        const BabyAlbumPublishReply reply = BabyAlbumPublishReply::read(c.body);
        EXPECT_EQ(reply.published, c.published) << c.body.toStdString();
        EXPECT_EQ(reply.msg, c.msg) << c.body.toStdString();
    }
}

} // namespace
