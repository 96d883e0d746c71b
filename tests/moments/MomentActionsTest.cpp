/*
 * Drives the moments feed by taps and checks both what the fake server receives and what the list
 * shows afterwards: praise, deleting replies, sharing, pictures, videos and voice replies. Tests
 * stock the first page through openWith, find a cell by section and row, tap it once it lies
 * still, and wait for a HUD, a sheet or the next screen. A section is one post: row 0 shows it,
 * its replies follow, and the last row holds the buttons. SetUp registers answers that succeed;
 * tests replace them with failures or with answers held by a gate, so the list or the screen can
 * change before they arrive.
 */
#include "moments/MomentFeedFixture.h"

#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/video/MoviePlayerViewController.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeFeedActions.h"
#include "platform/av/RecordingSoundPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ShareContent.h"
#include "platform/services/ShareSdk.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QPointer>
#include <QRegularExpression>

using platform::TouchSimulator;

namespace {
// Both are SOAP services, so the path names only the service. The operation, ClickUpOperate or
// deleteReply, is an element in the body.
const QByteArray kMomentPraisePath = "/PersonCenterService.asmx";
const QByteArray kMomentDeletePath = "/TeacherCommentsInterface.asmx";
} // namespace

// Adds to the feed fixture what the actions need: answers for praise and deletion, two voice
// clips, a recording sound player and a share SDK in a known state. The player and the SDK are
// shared by the process, so TearDown has to undo them.
class MomentActionsTest : public MomentFeedFixture {
protected:
    void SetUp() override
    {
        MomentFeedFixture::SetUp();
        // Comes out again in the requests, as UserType in a praise and as type in a deletion.
        SettingData::sharedSettingData().oldType = QStringLiteral("10");
        platform::RecordingSoundPlayer::install();
        // What an earlier test left in the SDK goes first; only then is this test's app
        // registered.
        platform::ShareSdk::shared().reset();
        platform::ShareSdk::shared().registerApp(QStringLiteral("test"));
        platform::ShareSdk::shared().setResponder([](platform::ShareTarget, const QVariantMap &) { return platform::ShareSdk::Outcome{}; });
        first.on("POST", kMomentPraisePath, soapReply("ClickUpOperate", R"({"ResultCode":0,"ResultMsg":"点赞成功"})"));
        first.on("POST", kMomentDeletePath, soapReply("deleteReply", R"({"result":"success","msg":"删除成功"})"));
        // The clips differ in their bytes, so a test can tell from the player's data which one is
        // heard. Each is 11 bytes repeated 40 times, 440 in all.
        first.on("GET", "/voice/a.mp3", FakeReply::text(QByteArray("ID3 clip a ").repeated(40)));
        first.on("GET", "/voice/b.mp3", FakeReply::text(QByteArray("ID3 clip b ").repeated(40)));
    }
    // Closes whatever a test that stopped halfway left open, before the feed fixture takes its own
    // things down.
    void TearDown() override
    {
        if (platform::ShareSheet *sheet = platform::ShareSdk::shared().visibleSheet())
            sheet->dismiss();
        // Dismissed with the cancel button's index, so closing a delete question does not count as
        // a yes.
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        platform::ShareSdk::shared().reset();
        platform::RecordingSoundPlayer::uninstall();
        MomentFeedFixture::TearDown();
    }

    // Returns with page one loaded and no HUD showing, so the next HUD a test waits for comes from
    // its own action.
    HappyTimeViewController *openWith(const QJsonArray &posts)
    {
        setPage(1, posts);
        auto *screen = openFeed();
        fetched(screen, 1);
        platform::ProgressHUD::dismiss();
        return screen;
    }
    // Brings the row into view and lets the table lay out before asking for its cell. The result
    // is null if there is no cell or if it is of another class, so a wrong row does not pass as
    // the right one.
    template <class Cell>
    static Cell *cellAt(HappyTimeViewController *screen, const platform::IndexPath &path)
    {
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Middle, false);
        testsupport::spin();
        return qobject_cast<Cell *>(screen->tableView()->cellForRow(path));
    }
    // The buttons are in the section's last row. A post with three replies has 1 + 3 + 1 = 5 rows,
    // so this is row 4.
    static HappyTimeAndbabyPhotoComentCell *actionRow(HappyTimeViewController *screen, int section)
    {
        return cellAt<HappyTimeAndbabyPhotoComentCell>(screen, {section, screen->tableView()->numberOfRows(section) - 1});
    }
    // A missing cell gives a readable text in the failed comparison instead of a null pointer
    // being used.
    static QString shownPraise(HappyTimeViewController *screen, int section)
    {
        auto *cell = cellAt<HappyTimeCell>(screen, {section, 0});
        return cell ? cell->praiseLabel()->text() : QStringLiteral("no cell");
    }
    testsupport::RecordedRequest lastTo(const QByteArray &path) const { return first.lastRequest(path); }
    // These stand in rows 1 to 3 of their post. T2 was written by the logged-in account 10086, so
    // a tap on row 2 asks about deleting it; the other two belong to 555.
    QJsonArray replies() const
    {
        return {reply("T1", "555", "第一条"), reply("T2", "10086", "我的回复"), reply("T3", "555", "第三条", "002")};
    }
};

// ISClick tells the server the state before the tap, while the list already shows the one after
// it. From a count of 4, the first tap sends "0" and shows 5, the second sends "1" and shows 4.
TEST_F(MomentActionsTest, PraiseAndTakeBackSendTheStateBeforeTheTap)
{
    auto *screen = openWith({post("M1", {{"isclick", "0"}, {"clickcount", 4}})});
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->praiseButton(); }));
    // The post changes at once, before the server answers.
    EXPECT_EQ(HappyMomentRecord::isClick(screen->postAt(0).value()), QStringLiteral("1"));
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraisedText));
    EXPECT_EQ(shownPraise(screen, 0), QStringLiteral(" 5 个人赞!"));
    EXPECT_TRUE(screen->actions()->isUserClick());
    // The children are kept in the order of the body, so their positions are checked as well as
    // their values. ISClick is at index 6, which the later checks rely on.
    const auto fields = soapChildren(lastTo(kMomentPraisePath).body, "ClickUpOperate");
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields.at(0), (QPair<QString, QString>("ProvinceCod", "11000000")));
    EXPECT_EQ(fields.at(1).first, QStringLiteral("TransactionID"));
    // The transaction id is not known beforehand, so only its shape is checked, and the comparison
    // of the other seven fields starts after it.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(fields.at(1).second).hasMatch()) << fields.at(1).second.toStdString();
    EXPECT_EQ(fields.mid(2), (QList<QPair<QString, QString>>{{"FORGINID", "M1"}, {"Creater", "10086"}, {"ClassID", "C1"},
                                                             {"Type", "002"}, {"ISClick", "0"}, {"StudentID", ""},
                                                             {"UserType", "10"}}));

    // The first tap's HUD must be gone, or it could still be on screen when the second one is
    // waited for.
    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->praiseButton(); }));
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraiseTakenBackText));
    EXPECT_EQ(shownPraise(screen, 0), QStringLiteral(" 4 个人赞!"));
    EXPECT_FALSE(screen->actions()->isUserClick());
    EXPECT_EQ(soapChildren(lastTo(kMomentPraisePath).body, "ClickUpOperate").at(6),
              (QPair<QString, QString>("ISClick", "1")));
}

// The list changes at the tap, so a praise that was not taken has to be undone. The cases cover a
// refusal by result code, an error page, a body cut short and a connection without an answer.
TEST_F(MomentActionsTest, APraiseTheServerDidNotTakePutsThePostBack)
{
    struct Case {
        const char *name;
        FakeReply reply;
    };
    const Case cases[] = {
        {"refused", soapReply("ClickUpOperate", R"({"ResultCode":1,"ResultMsg":"重复点赞"})")},
        {"html", FakeReply::html("<html><body>500</body></html>", 500)},
        {"cut", FakeReply::truncated(testsupport::soapReplyBody("ClickUpOperate", R"({"ResultCode":0})"), 40)},
        {"dropped", FakeReply::dropped()},
    };
    // M1 is praised but counted 0. Taking the praise back would give -1, which is held at 0, so
    // the undo has to restore the old number: adding one back would show 1. M2 has an unknown
    // state and its count as text.
    auto *screen = openWith({post("M1", {{"isclick", "1"}, {"clickcount", 0}, {"comments", QJsonArray{reply("T1", "555", "好")}}}),
                             post("M2", {{"isclick", "x"}, {"clickcount", "3"}})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kMomentPraisePath, c.reply);
        platform::ProgressHUD::dismiss();
        // Taking back a praise of a post counted 0 never shows a count below 0 meanwhile.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->praiseButton(); }));
        // Checked before the answer is waited for, so this is the number shown while the request
        // is on its way.
        EXPECT_EQ(HappyMomentRecord::clickCount(screen->postAt(0).value()), 0);
        ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraiseFailedText));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_EQ(HappyMomentRecord::isClick(screen->postAt(0).value()), QStringLiteral("1"));
        EXPECT_EQ(shownPraise(screen, 0), QStringLiteral(" 0 个人赞!"));
    }
    // A post whose state is neither "0" nor "1" counts as not praised.
    first.on("POST", kMomentPraisePath, soapReply("ClickUpOperate", R"({"ResultCode":0})"));
    // The text "3" is read as a number and "x" as not praised, so the request carries "0" and the
    // count becomes 4.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 1)->praiseButton(); }));
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraisedText));
    EXPECT_EQ(soapChildren(lastTo(kMomentPraisePath).body, "ClickUpOperate").at(6), (QPair<QString, QString>("ISClick", "0")));
    EXPECT_EQ(HappyMomentRecord::clickCount(screen->postAt(1).value()), 4);
}

// What a tap on a reply does depends on who wrote it: another person's opens the thread to answer
// it, one's own brings up the delete question.
TEST_F(MomentActionsTest, AnOwnReplyIsDeletedByItsIdsAnotherOpensTheThread)
{
    // With M0 in front, M1 is section 1. An action that lost the section would then hit the wrong
    // post and show up here.
    auto *screen = openWith({post("M0"), post("M1", {{"comments", replies()}})});
    // Another's answer: the thread to answer it.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {1, 3}); }));
    auto *thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->messageId, QStringLiteral("M1"));
    // False means an answer to an existing reply, so followid and parenttype have to be those of
    // T3, the reply that was tapped.
    EXPECT_FALSE(thread->isComment);
    EXPECT_EQ(thread->followid, QStringLiteral("T3"));
    EXPECT_EQ(thread->parenttype, QStringLiteral("002"));
    EXPECT_EQ(thread->replyType, ReplyViewController::ReplyTypeHappyTime);
    EXPECT_EQ(thread->replyIndexPath, (platform::IndexPath{1, 3}));
    nav->popViewController(false);
    testsupport::spin();
    // The comment button: a new comment on the post.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 1)->commentButton(); }));
    thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->isComment);
    // A new comment has no reply to point to, so the path is that of the button row: post 0,
    // replies 1 to 3, buttons 4.
    EXPECT_EQ(thread->replyIndexPath, (platform::IndexPath{1, 4}));
    nav->popViewController(false);
    testsupport::spin();
    platform::ProgressHUD::dismiss();

    // The own reply: the question, then only that reply goes.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {1, 2}); }));
    // Exactly one sheet, and the tag shows that it is the delete question.
    ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1);
    EXPECT_EQ(platform::ActionSheet::visibleSheets().first()->tag(), HappyTimeFeedActions::kDeleteSheetTag);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
    ASSERT_TRUE(waitForHud(QStringLiteral("删除成功")));
    // The reply is named by its own id, T2, and not by the post's. The user is account and
    // province joined by "$", and childId carries the class id.
    EXPECT_EQ(soapChildren(lastTo(kMomentDeletePath).body, "deleteReply"),
              (QList<QPair<QString, QString>>{{"userId", "10086$11000000"}, {"messageId", "T2"}, {"messageType", "001"},
                                              {"type", "10"}, {"childId", "C1"}}));
    EXPECT_EQ(lastTo(kMomentDeletePath).header("SOAPAction"), QByteArray("http://tempuri.org/deleteReply"));
    QStringList left;
    for (const QVariant &r : HappyMomentRecord::comments(screen->postAt(1).value()))
        left << r.toMap().value("topicid").toString();
    EXPECT_EQ(left, (QStringList{"T1", "T3"}));
    // One post, two replies left and one button row make 4.
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 4);
}

// The deletion's answer is held until a reload has changed the list, so the row that was tapped
// may by then show something else. The reply must be found again by the ids of the post and the
// reply.
TEST_F(MomentActionsTest, ADeletionActsOnTheReplyItNamedWhereverItIsNow)
{
    struct Case {
        const char *name;
        QJsonArray reloaded;        // what the list holds when the answer comes
        QStringList left;           // M1's replies after it
    };
    // In the first case M1 moves from section 1 to section 2, and a remembered path would now
    // point into M0. In the second T2 is already gone, and the late answer must not take T1 in its
    // place.
    const Case cases[] = {
        {"post moved down", {post("N"), post("M0"), post("M1", {{"comments", replies()}})}, {"T1", "T3"}},
        {"reply already gone", {post("M1", {{"comments", QJsonArray{reply("T1", "555", "第一条")}}})}, {"T1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *screen = openWith({post("M0"), post("M1", {{"comments", replies()}})});
        // The answer comes once the reload has moved the post.
        const testsupport::ReplyGate reloaded;
        first.on("POST", kMomentDeletePath,
                 soapReply("deleteReply", R"({"result":"success","msg":"删除成功"})").heldBy(reloaded));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {1, 2}); }));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
        // Changed only after the deletion has been confirmed, so it is the reload and not the
        // first fetch that brings the new list.
        setPage(1, c.reloaded);
        screen->refreshHeader()->beginRefreshing();
        // The feed starts with two posts and the reloaded lists have three and one, so the size
        // shows that the new list is really in place.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return !screen->refreshHeader()->isRefreshing() && screen->listArray().size() == c.reloaded.size();
        }));
        // From here the server's success reaches a list that is no longer the one the tap was made
        // on.
        reloaded.open();
        ASSERT_TRUE(waitForHud(QStringLiteral("删除成功")));
        testsupport::spin();
        QStringList left;
        // M1 is looked up by its id, since its section is not the same in both cases.
        for (int s = 0; s < screen->listArray().size(); ++s) {
            if (HappyMomentRecord::postId(screen->postAt(s).value()) == QLatin1String("M1")) {
                for (const QVariant &r : HappyMomentRecord::comments(screen->postAt(s).value()))
                    left << r.toMap().value("topicid").toString();
            }
        }
        EXPECT_EQ(left, c.left);
    }
}

// A refusal shows the server's own msg. An answer without a result node, without JSON or with an
// empty object shows the general text, as does a dropped connection.
TEST_F(MomentActionsTest, AFailedDeletionKeepsTheReply)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    const Case cases[] = {
        {"refused", soapReply("deleteReply", R"({"result":"fail","msg":"只能删除自己的评论"})"), "只能删除自己的评论"},
        {"no result node", FakeReply::xml("<soap:Envelope><soap:Body/></soap:Envelope>"), "网络请求失败，请您重试"},
        {"not json", soapReply("deleteReply", "oops"), "网络请求失败，请您重试"},
        {"empty object", soapReply("deleteReply", "{}"), "网络请求失败，请您重试"},
        {"dropped", FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    auto *screen = openWith({post("M1", {{"comments", replies()}})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kMomentDeletePath, c.reply);
        platform::ProgressHUD::dismiss();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {0, 2}); }));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        // The reply leaves the list only on success, so all three are still there and the next
        // case can tap the same row again.
        EXPECT_EQ(HappyMomentRecord::comments(screen->postAt(0).value()).size(), 3);
        EXPECT_EQ(screen->pageNumber(), 1);
    }
    // Cancel asks nothing.
    const int deletes = callsTo(first, kMomentDeletePath);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {0, 2}); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
    // Waits until no request is running, since one sent by mistake might otherwise arrive after
    // the count was taken.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(callsTo(first, kMomentDeletePath), deletes);
}

// The sheet opens only once the first picture has loaded or failed, and a post without pictures
// gets a sheet as well. Each sheet is closed before the next case starts.
TEST_F(MomentActionsTest, ShareGivesTheSheetThePostsFirstPictureOrNone)
{
    // A picture the feed has not shown, so it loads while the sheet waits.
    // Held until both taps on its share button have been made.
    const testsupport::ReplyGate tappedTwice;
    FakeReply slow = FakeReply::text(testsupport::imageBytes(QColor(200, 90, 60), QSize(200, 150))).heldBy(tappedTwice);
    // The reply is built as text, so the type has to be set for the bytes to be served as a
    // picture.
    slow.contentType = "image/png";
    first.on("GET", "/pic/slow.png", slow);
    // P has a picture that arrives late and N has none. B points to an address for which this test
    // registers no picture.
    auto *screen = openWith({post("P", {{"pics", QJsonArray{QJsonObject{{"picurl", first.url("/pic/slow.png")}}}}}), post("N"),
                             post("B", {{"pics", QJsonArray{QJsonObject{{"picurl", first.url("/pic/missing.png")}}}}})});
    auto &sdk = platform::ShareSdk::shared();
    struct Case {
        int section;
        QSize picture;   // empty: shared without one
        QString qqImage;
    };
    // For B no picture bytes are shared, yet QQSpace still gets the address, because its variant
    // carries the link and not the image.
    const Case cases[] = {{0, {200, 150}, first.url("/pic/slow.png")}, {1, {}, QString()}, {2, {}, first.url("/pic/missing.png")}};
    // Watched, not held: a closed sheet is deleted, and the next may be made at its address.
    QPointer<platform::ShareSheet> previous;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        CustomButton *share = actionRow(screen, c.section)->shareButton();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return share; }));
        // A second tap while the picture loads is no second sheet.
        screen->actions()->share(share->indexPath());
        // Only the first case is held by this gate; for the later ones it is already open.
        tappedTwice.open();
        ASSERT_TRUE(testsupport::waitFor([&] { return sdk.visibleSheet() && sdk.visibleSheet() != previous.data(); }));
        platform::ShareSheet *sheet = sdk.visibleSheet();
        // Once all requests have ended, a second sheet caused by the double tap would have had its
        // chance to appear.
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(sdk.visibleSheet(), sheet);
        const platform::ShareContent &content = sheet->content();
        EXPECT_EQ(content.field("mediaType").toInt(), 4);
        const QImage shared = QImage::fromData(content.field("image").toByteArray());
        // A null image is mapped to QSize(), which is the same invalid size as the {} in the cases
        // without a picture.
        EXPECT_EQ(shared.isNull() ? QSize() : shared.size(), c.picture);
        const QVariantMap qq = content.variant(platform::ShareTarget::QQSpace);
        EXPECT_EQ(qq.value("image").toString(), c.qqImage);
        EXPECT_EQ(qq.value("mediaType").toInt(), 2);
        if (c.picture.isValid()) {
            EXPECT_EQ(QImage::fromData(content.variant(platform::ShareTarget::WeChatSession).value("thumbnail").toByteArray()).size(),
                      c.picture);
            // The session thumbnail for WeChat keeps 200 x 150, while this one is scaled by 0.8 to
            // 160 x 120, which leaves the shape as it was.
            EXPECT_EQ(QImage::fromData(content.variant(platform::ShareTarget::YiXinSession).value("thumbnail").toByteArray()).size(),
                      QSize(160, 120));
        }
        // A tapped push closes the sheet.
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("NotificationTouchAPNStatusBar"));
        EXPECT_TRUE(testsupport::waitFor([&] { return sdk.visibleSheet() == nullptr; }));
        previous = sheet;
        testsupport::spin();
    }
}

TEST_F(MomentActionsTest, PicturesOpenTheBrowserAndAVideoTheMoviePlayer)
{
    // Attachments go with the pictures by position, so tapping picture 2 has to open the browser
    // at index 2.
    QJsonArray four, fourPictures;
    for (int i = 0; i < 4; ++i)
        four.append(QJsonObject{{"atturl", first.url(QStringLiteral("/pic/full-%1.png").arg(i))}});
    // S has three pictures but one attachment, so the tap on its picture 2 asks for an index that
    // does not exist.
    auto *screen = openWith({post("G", {{"pics", pictures(4)}, {"attachments", four}}),
                             post("V", {{"title", "小厨师[m002]"},
                                        {"pics", pictures(1)},
                                        {"attachments", QJsonArray{QJsonObject{{"atturl", first.url("/m/v.mp4")}}}}}),
                             post("S", {{"pics", pictures(3)}, {"attachments", QJsonArray{QJsonObject{{"atturl", "a.png"}}}}})});
    auto *grid = cellAt<HappyTimeCell>(screen, {0, 0});
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return grid->pictureImageViews().at(2); }));
    ASSERT_NE(platform::PhotoBrowser::current(), nullptr);
    EXPECT_EQ(platform::PhotoBrowser::current()->currentIndex(), 2);
    platform::PhotoBrowser::current()->close();
    testsupport::spin();

    // Picture 3 of a post with one attachment opens nothing.
    auto *shortPost = cellAt<HappyTimeCell>(screen, {2, 0});
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return shortPost->pictureImageViews().at(2); }));
    EXPECT_EQ(platform::PhotoBrowser::current(), nullptr);

    auto *video = cellAt<HappyTimeCell>(screen, {1, 0});
    ASSERT_NE(video, nullptr);
    // The picture and the play sign lying on it are tapped in turn, and both have to open the same
    // movie.
    for (platform::View *tapped : std::initializer_list<platform::View *>{video->pictureImageViews().at(0), video->videoPlayImageView()}) {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return tapped; }));
        auto *player = qobject_cast<MoviePlayerViewController *>(nav->topViewController());
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->videoUrlString(), first.url("/m/v.mp4"));
        // The title reaches the player as the post has it, with the code in brackets still in
        // place.
        EXPECT_EQ(player->titleString(), QStringLiteral("小厨师[m002]"));
        EXPECT_EQ(player->videoType(), 0);
        nav->popViewController(false);
        testsupport::spin();
    }
}

// One clip is heard at a time: starting the second silences the first, and leaving the feed
// silences whatever is playing.
TEST_F(MomentActionsTest, VoiceRepliesPlaySwitchAndStopWhenTheFeedGoes)
{
    QJsonObject a = reply("A", "555", "");
    a.insert("videopath", first.url("/voice/a.mp3"));
    a.insert("videotime", "3");
    QJsonObject b = reply("B", "556", "");
    b.insert("videopath", first.url("/voice/b.mp3"));
    b.insert("videotime", "4");
    auto *screen = openWith({post("M1", {{"comments", QJsonArray{a, b}}})});
    const auto tapVoice = [&](int row) {
        auto *cell = cellAt<TeacherCommentFootCell>(screen, {0, row});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->voiceView(); }));
    };
    tapVoice(1);
    // The clip is fetched from the server first, so the player appears some time after the tap.
    ASSERT_TRUE(testsupport::waitFor([] {
        return platform::RecordingSoundPlayer::last() && platform::RecordingSoundPlayer::last()->isPlaying();
    }));
    // The clip's tap is not also the row's: no thread and no delete question.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().isEmpty());
    // The player may be deleted when another clip starts. The pointer is then null, and the later
    // check accepts a player that is either gone or silent.
    const QPointer<platform::RecordingSoundPlayer> firstClip = platform::RecordingSoundPlayer::last();
    EXPECT_TRUE(firstClip->data().startsWith("ID3 clip a"));
    EXPECT_EQ(screen->actions()->audioPlayer()->imageType(), 2);

    tapVoice(2);
    ASSERT_TRUE(testsupport::waitFor([&] {
        // The old player stays the last one until a new one exists, so the wait has to rule it out
        // by address.
        return platform::RecordingSoundPlayer::last() && platform::RecordingSoundPlayer::last() != firstClip.data()
            && platform::RecordingSoundPlayer::last()->isPlaying();
    }));
    EXPECT_TRUE(platform::RecordingSoundPlayer::last()->data().startsWith("ID3 clip b"));
    EXPECT_FALSE(firstClip && firstClip->isPlaying());

    // Leaving stops it; a clip heard before plays again from the cache.
    const QPointer<platform::RecordingSoundPlayer> secondClip = platform::RecordingSoundPlayer::last();
    // Another screen now covers the feed, but the feed is not destroyed; it is used again after
    // the pop.
    screen->pushToMyShareView();
    testsupport::spin();
    EXPECT_FALSE(secondClip && secondClip->isPlaying());
    nav->popViewController(false);
    testsupport::spin();
    // Counted before the clip is tapped again. An unchanged count afterwards shows that the sound
    // did not come from the server.
    const int fetches = callsTo(first, "/voice/a.mp3");
    tapVoice(1);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return platform::RecordingSoundPlayer::last() && platform::RecordingSoundPlayer::last() != secondClip.data()
            && platform::RecordingSoundPlayer::last()->isPlaying();
    }));
    EXPECT_EQ(callsTo(first, "/voice/a.mp3"), fetches);
}

// The praise is still on its way when the screen is left. Its waiting HUD has to close at once,
// and the late answer must not bring up another.
TEST_F(MomentActionsTest, LeavingWhileAPraiseIsSentClosesItsHud)
{
    auto *screen = openWith({post("M1", {{"isclick", "0"}, {"clickcount", 1}})});
    const testsupport::ReplyGate screenLeft;
    first.on("POST", kMomentPraisePath, soapReply("ClickUpOperate", R"({"ResultCode":0})").heldBy(screenLeft));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->praiseButton(); }));
    // The waiting HUD has to be seen first, or its absence after leaving would prove nothing.
    ASSERT_TRUE(waitForHud(HappyTimeFeedActions::kPraisingText));
    EXPECT_EQ(platform::ProgressHUD::maskType(), platform::ProgressHUD::MaskType::Clear);
    screen->pushToMyShareView();
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }));
    // The praise's answer, had it been kept, would bring a HUD back.
    screenLeft.open();
    // Without this wait the last check could pass simply because the answer had not arrived yet.
    testsupport::waitForRequestsToEnd();
    EXPECT_FALSE(platform::ProgressHUD::isVisible());
}
