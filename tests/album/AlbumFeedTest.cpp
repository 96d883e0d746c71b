/*
 * Drives the album feed through pulls, taps and notifications and checks both sides of each step:
 * what the screen shows and which SOAP fields reached the fake servers. Most tests follow one
 * pattern: script a reply, open the feed, trigger an action, wait for a HUD text or a list of ids,
 * then read back the requests. The row height test needs no screen and calls the layout code
 * directly. Waiting comes before each reading of a result, because replies arrive asynchronously.
 */
#include "AlbumFeedFixture.h"

#include "album/BabyPhotoRowLayout.h"
#include "comments/TeacherCommentHeadCell.h"
#include "core/AppNotifications.h"
#include "moments/HappyTimeFeedActions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomButton.h"
#include "widgets/NoticeShareChooser.h"

#include "support/RequestsOver.h"
#include "support/StillTap.h"

using platform::TouchSimulator;
using testsupport::FakeReply;

namespace {

// Praise goes to a different service path from the album's, so sent() does not list these requests
// and the praise test reads the server's last request instead.
const QByteArray kAlbumPraisePath = "/PersonCenterService.asmx";

} // namespace

class AlbumFeedTest : public AlbumFeedFixture {};

// The page number moves only when a page brings posts. An empty page 1 leaves it at 0 and a
// dropped page 2 leaves it at 1, so the next pull asks for the same start again instead of
// skipping posts.
TEST_F(AlbumFeedTest, PagesAreAskedFromZeroAndAnEmptyPageIsAskedAgain)
{
    open(page({post("P1"), post("P2"), post("P3")}));
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3"}));
    const auto request = sent("babyAlbum").first();
    EXPECT_EQ(request.target, QByteArray("/BabyPhotoInterface.asmx?op=babyAlbum"));
    EXPECT_EQ(request.header("SOAPAction"), "http://tempuri.org/babyAlbum");
    // The order counts as well as the values, since the two lists of pairs are compared as a
    // whole.
    const QList<QPair<QString, QString>> expected = {
        {"userId", "10086$11000000"}, {"type", "10"}, {"Id", "C1"}, {"start", "0"}, {"limit", "3"}};
    EXPECT_EQ(soapChildren(request.body, QStringLiteral("babyAlbum")), expected);
    testsupport::screenshot(window.get(), QStringLiteral("album-feed"));

    // No reply is set for page 1 yet, so the fixture's default, a successful empty list, answers.
    pullUp();
    ASSERT_TRUE(waitForHud(BabyPhotoViewController::kNoMoreText));
    EXPECT_EQ(screen->pageNumber(), 0);
    answerWith(QStringLiteral("babyAlbum:1"), page({post("P4")}));
    pullUp();
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3", "P4"}));

    // A page lost on the way is asked for again.
    answerWith(QStringLiteral("babyAlbum:2"), FakeReply::dropped());
    pullUp();
    ASSERT_TRUE(waitForHud(BabyPhotoViewController::kFailedText));
    // The message alone does not prove that the fetch is over, so the page number is read only
    // when the screen is idle.
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(screen->pageNumber(), 1);
    answerWith(QStringLiteral("babyAlbum:2"), page({post("P5")}));
    pullUp();
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3", "P4", "P5"}));
    // (A dropped connection may be tried twice by the HTTP client.)
    EXPECT_EQ(startsAsked().mid(0, 4), (QStringList{"0", "1", "1", "2"}));
    // However often the client retried the dropped call, the last request must still be for start
    // 2.
    EXPECT_EQ(startsAsked().last(), QStringLiteral("2"));
}

// Each case reloads page 1 over a list that already shows P1, so that keeping the list and
// emptying it can be told apart.
TEST_F(AlbumFeedTest, EmptyRefusedAndUnreadableFirstPages)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QString hud;
    };
    // A complete, valid answer; the "truncated" case sends only half of its bytes, so the failure
    // comes from the cut and not from the content.
    const QByteArray good = testsupport::soapReplyBody("babyAlbum", R"({"result":"success","msg":[]})");
    const Case cases[] = {
        {"empty page", page({}), "暂无数据"},
        {"refused", answer("babyAlbum", "fail", "X"), "X"},
        {"html", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), "网络请求失败，请您重试"},
        {"no result node", FakeReply::xml(testsupport::soapReplyBody("other", "{}")), "网络请求失败，请您重试"},
        {"not json", soapReply("babyAlbum", "success"), "网络请求失败，请您重试"},
        {"empty object", soapReply("babyAlbum", "{}"), "网络请求失败，请您重试"},
        {"truncated", FakeReply::truncated(good, good.size() / 2), "网络请求失败，请您重试"},
        {"closed", FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    open(page({post("P1")}));
    ASSERT_TRUE(waitForShown({"P1"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same failure text. Without this, the wait could be met by the
        // message of the case before.
        platform::ProgressHUD::dismiss();
        answerWith(QStringLiteral("babyAlbum:0"), c.reply);
        pullDown();
        ASSERT_TRUE(waitForHud(c.hud));
        ASSERT_TRUE(waitForIdle());
        // Only an answered empty page empties the list; a failure keeps what was shown.
        EXPECT_EQ(shown(), c.reply.body == page({}).body ? QStringList() : QStringList{"P1"});
        // Puts P1 back after the empty page and gives the next case the same starting point.
        answerWith(QStringLiteral("babyAlbum:0"), page({post("P1")}));
        pullDown();
        ASSERT_TRUE(waitForShown({"P1"}));
    }
}

// Entries that are not objects are skipped one by one, both among the posts and among a post's
// replies, and the good ones around them are still shown. A number is accepted where a text is
// usual.
TEST_F(AlbumFeedTest, WrongShapesReadAsFarAsTheyGo)
{
    QJsonObject odd = post("P2", {{"ClickCount", 7}, {"topic", QJsonArray{3, "x", reply("T1", "555", "好")}}});
    // The 5 and the "x" take up no section, so P2 becomes section 1 right after P1.
    open(answer("babyAlbum", "success", QJsonArray{post("P1"), 5, "x", odd}));
    ASSERT_TRUE(waitForShown({"P1", "P2"}));
    // Rows of the post, its one real reply and the action row.
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 3);
    auto *head = qobject_cast<TeacherCommentHeadCell *>(row({1, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->praiseLabel()->text(), QStringLiteral(" 7 个人赞!"));

    // A success whose message is a text instead of a list counts as an empty first page: the list
    // is emptied, unlike after a failed call.
    answerWith(QStringLiteral("babyAlbum:0"), answer("babyAlbum", "success", "没有相册"));
    pullDown();
    ASSERT_TRUE(waitForHud(BabyPhotoViewController::kEmptyText));
    EXPECT_TRUE(shown().isEmpty());
}

// The class is fixed when page 1 is fetched and reused for the later pages, since otherwise posts
// of two classes would end up in one list. A pull-down or a switch addressed to the feed picks the
// class anew.
TEST_F(AlbumFeedTest, ALaterPageKeepsTheClassOfItsList)
{
    open(page({post("P1"), post("P2"), post("P3")}));
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3"}));
    SettingData &data = SettingData::sharedSettingData();
    data.selectedRow = 1;
    data.currentClassDict = data.classesArray.at(1).toMap();
    // A switch made elsewhere (no album feed as object) leaves the feed alone.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched);
    // Lets any request the notification might have caused reach the server before the count;
    // otherwise a wrong reload could slip by unseen.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(sent("babyAlbum").size(), 1);

    answerWith(QStringLiteral("babyAlbum:1"), page({post("P4")}));
    pullUp();
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3", "P4"}));
    // The settings already say C2, yet page 1 still belongs to the list begun for C1.
    EXPECT_EQ(field(sent("babyAlbum").last(), "babyAlbum", "Id"), QStringLiteral("C1"));
    answerWith(QStringLiteral("babyAlbum:0"), page({post("Q1")}));
    pullDown();
    ASSERT_TRUE(waitForShown({"Q1"}));
    EXPECT_EQ(field(sent("babyAlbum").last(), "babyAlbum", "Id"), QStringLiteral("C2"));

    // The feed itself as object: the class at selectedRow becomes current and the list starts over.
    data.selectedRow = 2;
    answerWith(QStringLiteral("babyAlbum:0"), page({post("R1")}));
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched, screen.data());
    ASSERT_TRUE(waitForShown({"R1"}));
    EXPECT_EQ(field(sent("babyAlbum").last(), "babyAlbum", "Id"), QStringLiteral("C3"));
    EXPECT_EQ(data.currentClassDict.value(QStringLiteral("classId")), QStringLiteral("C3"));
}

// The first row is the text height plus an amount for the pictures, then plus 10 if there is
// praise or a reply, else minus 3. The picture amounts are 85 for none, 250 for one, 190 for two,
// 295 for three or four and 400 from five up. Three pictures with two praises thus give 17 + 295 +
// 10 = 322.
TEST_F(AlbumFeedTest, RowHeightsFollowPicturesTextRepliesAndPraise)
{
    // Fixed metrics: 14 points a character, 17 a line; "照片" titles are one line (T = 17).
    struct Case {
        const char *name;
        QJsonObject post;
        // Expected heights from the top: the post, one entry for each reply, and the action row of
        // 44.
        QList<qreal> heights;
    };
    const QJsonArray oneReply{reply("T1", "555", "好")};
    // Twenty characters at 14 points would make 280 points of text. The expected 17 + 15 is the
    // height of a reply with a single line.
    const QJsonArray voiceReply{reply("T2", "555", QString(20, QChar(u'长')), "http://127.0.0.1:9/v.mp3")};
    const Case cases[] = {
        {"no picture, no praise", post("A"), {17 + 85 - 3, 44}},
        {"no picture, one praise", post("A", {{"ClickCount", "1"}}), {17 + 85 + 10, 44}},
        {"no picture, a reply", post("A", {{"topic", oneReply}}), {17 + 85 + 10, 17 + 15, 44}},
        {"one", post("A", {{"thumbnailURLs", thumbnails(1)}}), {17 + 250 - 3, 44}},
        {"two", post("A", {{"thumbnailURLs", thumbnails(2)}}), {17 + 190 - 3, 44}},
        {"three", post("A", {{"thumbnailURLs", thumbnails(3)}, {"ClickCount", "2"}}), {17 + 295 + 10, 44}},
        {"four", post("A", {{"thumbnailURLs", thumbnails(4)}}), {17 + 295 - 3, 44}},
        {"five", post("A", {{"thumbnailURLs", thumbnails(5)}}), {17 + 400 - 3, 44}},
        {"six", post("A", {{"thumbnailURLs", thumbnails(6)}}), {17 + 400 - 3, 44}},
        {"seven", post("A", {{"thumbnailURLs", thumbnails(7)}}), {17 + 400 - 3, 44}},
        // The text still counts when "content" is empty, or it would run over the pictures.
        {"empty content with a title", post("A", {{"content", ""}, {"thumbnailURLs", thumbnails(1)}}), {17 + 250 - 3, 44}},
        {"empty title", post("A", {{"title", ""}, {"content", ""}}), {85 - 3, 44}},
        // A voice line shows its names and a colon, not its text: sized by those.
        {"voice reply", post("A", {{"topic", voiceReply}}), {17 + 85 + 10, 17 + 15, 44}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap p = c.post.toVariantMap();
        QList<qreal> heights;
        // The expected list decides how many rows are measured, so each case has to list all of
        // its rows.
        for (int r = 0; r < c.heights.size(); ++r)
            heights.append(BabyPhotoRowLayout::rowHeight(p, r));
        EXPECT_EQ(heights, c.heights);
    }

    // Seven thumbnails show six pictures; the praise line hangs under the last picture row.
    const auto layout = BabyPhotoRowLayout::post(post("A", {{"thumbnailURLs", thumbnails(7)}, {"ClickCount", "3"}}).toVariantMap(), 1);
    EXPECT_EQ(layout.topLine, QRectF(0, 0, 320, 2));
    EXPECT_EQ(layout.reviews, QRectF(60, 63, 3 * 14, 17));
    EXPECT_EQ(layout.pictures.at(5), QRectF(165, 63 + 17 + 5 + 210, 100, 100));
    EXPECT_EQ(layout.foot, QRectF(56, 63 + 17 + 5 + 310, 250, 15));
    EXPECT_EQ(layout.praiseText, QStringLiteral(" 3 个人赞!"));
    // With a count of "0" the praise line is not shown.
    EXPECT_FALSE(BabyPhotoRowLayout::post(post("A").toVariantMap(), 0).praiseLineShown);
}

// In the album, IsClick "1" means not yet praised and "0" praised, and the request carries the new
// state. Starting from "1" with 4 praises, a tap sends "0" and shows 5; the next tap sends "1" and
// takes the praise back.
TEST_F(AlbumFeedTest, PraiseIsKeptTheAlbumWayRound)
{
    first.on("POST", kAlbumPraisePath, soapReply("ClickUpOperate", R"({"ResultCode":0,"ResultMsg":"点赞成功"})"));
    open(page({post("P1", {{"IsClick", "1"}, {"ClickCount", "4"}})}));
    ASSERT_TRUE(waitForShown({"P1"}));
    // The button is looked up again on each call, so the tap does not depend on a cell the table
    // may have replaced meanwhile.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->praiseButton(); }));
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraisedText));
    const auto fields = soapChildren(first.lastRequest().body, "ClickUpOperate");
    EXPECT_TRUE(fields.contains(QPair<QString, QString>("Type", "003")));
    EXPECT_TRUE(fields.contains(QPair<QString, QString>("ISClick", "0")));
    EXPECT_TRUE(fields.contains(QPair<QString, QString>("FORGINID", "P1")));
    EXPECT_EQ(qobject_cast<TeacherCommentHeadCell *>(row({0, 0}))->praiseLabel()->text(), QStringLiteral(" 5 个人赞!"));
    // The picture bytes are compared, which shows which of the two images the button carries
    // without relying on object identity.
    EXPECT_EQ(actionRow(0)->praiseButton()->backgroundImage().pngData(), platform::Image::named("praise_sel.png").pngData());

    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->praiseButton(); }));
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraiseTakenBackText));
    EXPECT_TRUE(soapChildren(first.lastRequest().body, "ClickUpOperate").contains(QPair<QString, QString>("ISClick", "1")));
    EXPECT_EQ(actionRow(0)->praiseButton()->backgroundImage().pngData(), platform::Image::named("praise.png").pngData());

    // Refused: both fields as before the tap.
    first.on("POST", kAlbumPraisePath, soapReply("ClickUpOperate", R"({"ResultCode":1,"ResultMsg":""})"));
    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->praiseButton(); }));
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraiseFailedText));
    // The stored post is checked here, not the label: after the second tap it held "1" and 4, and
    // the refused third tap must leave exactly that.
    EXPECT_EQ(screen->postAt(0)->value(QStringLiteral("IsClick")).toString(), QStringLiteral("1"));
    EXPECT_EQ(screen->postAt(0)->value(QStringLiteral("ClickCount")).toString(), QStringLiteral("4"));
}

// For a teacher the reply button opens a panel of classes and sends nothing until it is confirmed.
// The post is remembered from the tap, so a reload in between cannot change what is reposted.
TEST_F(AlbumFeedTest, ATeacherRepostsToTheChosenClasses)
{
    answerWith(QStringLiteral("share"), answer("share", "success", "转发成功"));
    open(page({post("P1"), post("P2")}));
    ASSERT_TRUE(waitForShown({"P1", "P2"}));
    // A copy for the comparison further down: choosing classes must leave the shared class list as
    // it was.
    const QVariantList classesBefore = SettingData::sharedSettingData().classesArray;
    NoticeShareChooser *chooser = screen->childBackView();
    ASSERT_NE(chooser, nullptr);
    const qreal screenHeight = platform::Screen::main().bounds().height();
    EXPECT_EQ(chooser->frame().y(), screenHeight);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->replyButton(); }));
    // The chooser comes up after a moment.
    EXPECT_EQ(chooser->frame().y(), screenHeight);
    // Open, the panel's top is 364 points above the screen's foot. Once closed it rests 64 above
    // it, which is not the place it started from.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->frame().y() == screenHeight - 64 - 300; }));
    testsupport::screenshot(window.get(), QStringLiteral("album-chooser"));
    chooser->toggle(0);
    chooser->toggle(2);
    // The list reloads meanwhile: the repost is still of the tapped post.
    answerWith(QStringLiteral("babyAlbum:0"), page({post("P9"), post("P1")}));
    pullDown();
    // P1 has moved from the first section to the second, so a repost by row number would now send
    // P9.
    ASSERT_TRUE(waitForShown({"P9", "P1"}));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->confirmButton(); }));
    ASSERT_TRUE(waitForHud(QStringLiteral("转发成功")));
    ASSERT_EQ(sent("share").size(), 1);
    const auto request = sent("share").first();
    EXPECT_EQ(request.target, QByteArray("/BabyPhotoInterface.asmx"));
    // The classes toggled at 0 and 2 go out as one comma-separated field, "C1,C3".
    const QList<QPair<QString, QString>> expected = {
        {"userId", "10086$11000000"}, {"messageId", "P1"}, {"messageType", "002"}, {"type", "10"}, {"id", "C1,C3"}};
    EXPECT_EQ(soapChildren(request.body, QStringLiteral("share")), expected);
    EXPECT_TRUE(testsupport::waitFor([&] { return chooser->frame().y() == screenHeight - 64; }));
    // The marks are cleared by confirming; the second half of the test counts on opening the panel
    // with nothing chosen.
    EXPECT_FALSE(chooser->isChosen(0) || chooser->isChosen(2));
    EXPECT_EQ(SettingData::sharedSettingData().classesArray, classesBefore);

    // Nothing chosen: the panel goes, nothing is sent and nothing is said.
    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->replyButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->frame().y() == screenHeight - 64 - 300; }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->confirmButton(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return chooser->frame().y() == screenHeight - 64; }));
    // Still the one share request from before, so the empty confirmation sent nothing.
    EXPECT_EQ(sent("share").size(), 1);
    EXPECT_FALSE(platform::ProgressHUD::isVisible());
}

// A parent has no class panel: the tap sends the repost straight away, with the role id of the
// current class (STU7) in place of a class id. For a guest the same tap sends no request.
TEST_F(AlbumFeedTest, AParentRepostsAtOnceAndAGuestNever)
{
    struct Case {
        const char *name;
        UserType type;
        FakeReply reply;
        QString hud;
    };
    const Case cases[] = {
        {"accepted", UserTypeParent, answer("share", "success", "转发成功"), "转发成功"},
        {"refused", UserTypeParent, answer("share", "fail", "无权转发"), "无权转发"},
        {"unreadable", UserTypeParent, soapReply("share", "{}"), "网络请求失败，请您重试"},
        {"closed", UserTypeParent, FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in before the feed is opened, so that the screen is built for this user type.
        signIn(c.type);
        answerWith(QStringLiteral("share"), c.reply);
        // The server's record keeps growing over the cases, so each one compares with its own
        // starting count.
        const qsizetype before = sent("share").size();
        open(page({post("P1")}));
        ASSERT_TRUE(waitForShown({"P1"}));
        EXPECT_EQ(screen->childBackView(), nullptr);
        platform::ProgressHUD::dismiss();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->replyButton(); }));
        ASSERT_TRUE(waitForHud(c.hud));
        // Checks for more requests, not exactly one more, because a dropped connection may be
        // tried again by the client.
        ASSERT_GT(sent("share").size(), before);
        EXPECT_EQ(field(sent("share").last(), "share", "id"), QStringLiteral("STU7"));
        EXPECT_EQ(field(sent("share").last(), "share", "type"), QStringLiteral("20"));
        // Reposting must not disturb the paging: the feed is still on its first page, whatever the
        // answer was.
        EXPECT_EQ(screen->pageNumber(), 0);
    }
    signIn(UserTypeGuest);
    open(page({post("P1")}));
    ASSERT_TRUE(waitForShown({"P1"}));
    const qsizetype before = sent("share").size();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->replyButton(); }));
    // Gives a wrongly sent repost time to be recorded; without the wait the unchanged count would
    // prove nothing.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(sent("share").size(), before);
}
