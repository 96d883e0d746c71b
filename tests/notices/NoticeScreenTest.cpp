/*
 * Takes the notices screen through paging, failed replies, class switches, voice clips, the
 * long-press menu, deleting and the picture browser. A test usually scripts the server, opens the
 * screen, waits with fetched for the total number of page requests so far, and then compares the
 * list as strings. Where the order of replies matters, a gate holds one back until the screen has
 * reached the state under test. Checks that something did not happen first wait for the event that
 * could have caused it, or compare counts taken before and after.
 */
#include "notices/NoticeScreenFixture.h"

#include "core/AppNotifications.h"
#include "core/foundation/StorageKit.h"
#include "notices/QXMessagePopView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"
#include "support/HudShown.h"

#include <QFile>

using platform::TouchSimulator;

class NoticeScreenTest : public NoticeScreenFixture {
protected:
    // D3 (newest) .. D1, each day newest notice first, as the server sends them.
    void serveThreeDays()
    {
        // Covers own texts, a voice clip, a picture and, as 11, a text by another user. The first
        // digit of an id is its day and the second its order within the day, so 30 is older than
        // 31.
        setPage(1, {day("D3", {text("31", "三号晚"), text("30", "三号早")}),
                    day("D2", {voice("21", "/voice/a.mp3", 3), picture("20")}),
                    day("D1", {text("11", "一号", QStringLiteral("55555")), text("10", "一号早")})});
    }

    // Holds the centre of the view for 0.7 seconds, then runs the event loop so that a menu opened
    // by the press is there on return. The view must already be on screen, which cellOf sees to.
    void longPress(platform::View *view)
    {
        const QPointF at = TouchSimulator::centerOf(view);
        TouchSimulator::longPress(at, 0.7);
        testsupport::spin();
    }
};

// The server's order is reversed on both levels: D3, D2, D1 becomes D1, D2, D3, and 31, 30 becomes
// 30, 31. The newest notice thus ends up last, and the list has to scroll down to it.
TEST_F(NoticeScreenTest, FirstPageShowsOldestDayFirstAndScrollsToTheNewest)
{
    serveThreeDays();
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    EXPECT_EQ(shownDays(screen), (QStringList{"D1: 10 11", "D2: 20 21", "D3: 30 31"}));
    EXPECT_EQ(lastRequestTo(kPagePath).formField("pageNum"), QStringLiteral("1"));
    // The scroll may come after the fetch has finished, so the position is waited for, not read
    // once.
    EXPECT_TRUE(testsupport::waitFor([&] { return lastRowAtBottom(screen); }));
    ASSERT_NE(cellOf(screen, "31"), nullptr);
    EXPECT_EQ(cellOf(screen, "31")->messageConent()->text(), QStringLiteral("三号晚"));
    // Section 2 is the last of the three, which holds the newest day after the reversal.
    auto *header = screen->tableSection()->headerViewForSection(2);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->findChild<platform::Label *>()->text(), QStringLiteral("D3"));
    testsupport::screenshot(window.get(), QStringLiteral("notices-list"));
}

// Pulling the header asks for the page after the last one that brought notices. The requests here
// are for pages 1, 2, 3 and 3 again, because an empty page does not move the number on.
TEST_F(NoticeScreenTest, PullsPutOlderPagesOnTopAndAnEmptyOneIsAskedForAgain)
{
    serveThreeDays();
    // D1 goes on over the page edge: its older half comes with page 2.
    setPage(2, {day("D1", {text("09", "一号更早")}), day("D0", {text("01", "零号")})});
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    // The first page left the list at its end. Going to the top first gives the later check that
    // the list is not at the bottom its meaning.
    screen->tableSection()->setContentOffset(QPointF(0, 0));

    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 2));
    EXPECT_EQ(lastRequestTo(kPagePath).formField("pageNum"), QStringLiteral("2"));
    // The older half of D1 stays a section of its own above the first; days with the same label on
    // two pages are not merged.
    EXPECT_EQ(shownDays(screen), (QStringList{"D0: 01", "D1: 09", "D1: 10 11", "D2: 20 21", "D3: 30 31"}));
    EXPECT_FALSE(atBottom(screen));

    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 3));
    // No page 3 was set, so the fixture answers with its empty result.
    EXPECT_EQ(lastRequestTo(kPagePath).formField("pageNum"), QStringLiteral("3"));
    EXPECT_TRUE(waitForHud(NotificationsViewController::kNoMoreText));
    EXPECT_EQ(shownDays(screen).size(), 5);

    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 4));
    EXPECT_EQ(lastRequestTo(kPagePath).formField("pageNum"), QStringLiteral("3"));
}

// A pull that fails must show a message, leave the three days as they are and not advance the page
// number. The cases run on one screen, so each also shows that the screen can still fetch after
// the failure before it.
TEST_F(NoticeScreenTest, BadPagesSayWhatWentWrongAndKeepTheList)
{
    serveThreeDays();
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    // The server's own msg is shown when the reply carries one, as in the busy case; the others
    // that fail get the general text. A result that is an object instead of a list counts as a
    // page without notices, hence the Success kind.
    const HudReplyCase cases[] = {
        {"html 404", FakeReply::html("<html>404 Not Found</html>", 404), "获取数据失败", platform::ProgressHUD::Kind::Error},
        {"html 500", FakeReply::html("<html>500</html>", 500), "获取数据失败", platform::ProgressHUD::Kind::Error},
        {"cut", FakeReply::truncated(R"({"code":200,"result":[{"dateOfFormat":"D0"}]})", 15), "获取数据失败",
         platform::ProgressHUD::Kind::Error},
        {"empty object", FakeReply::json("{}"), "获取数据失败", platform::ProgressHUD::Kind::Error},
        {"busy", FakeReply::json(R"({"code":500,"msg":"系统繁忙"})"), "系统繁忙", platform::ProgressHUD::Kind::Error},
        {"dropped", FakeReply::dropped(), "获取数据失败", platform::ProgressHUD::Kind::Error},
        {"result an object", FakeReply::json(R"({"code":200,"result":{}})"), "没有新的数据",
         platform::ProgressHUD::Kind::Success},
    };
    // Starts at 1 for the page fetched on opening; the pre-increment below makes the first case
    // wait for call 2.
    int calls = 1;
    for (const HudReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the fixture's page handler, so pages set through setPage are no
        // longer served in this test.
        first.on("POST", kPagePath, c.reply);
        // Several cases expect the same text, so a message left over from the one before could
        // pass for the new one.
        platform::ProgressHUD::dismiss();
        screen->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(fetched(screen, ++calls));
        expectHud(c);
        EXPECT_EQ(shownDays(screen).size(), 3);
        // The failed page is asked for again.
        EXPECT_EQ(screen->pageNumber(), 1);
    }
}

// A parent's request carries the classRoleId of the selected child as userId. An empty first page
// gives a parent a picture and no message, and a teacher a message and no picture.
TEST_F(NoticeScreenTest, ParentSeesOnePictureForAnEmptyFirstPageTeacherAText)
{
    signIn(UserTypeParent);
    // Taken before the screen opens, so that a message which has already gone by the time of the
    // check still counts.
    const auto hudSince = std::chrono::steady_clock::now();
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    const auto request = lastRequestTo(kPagePath);
    EXPECT_EQ(request.formField("userId"), QStringLiteral("S77"));
    EXPECT_EQ(request.formField("roleId"), QStringLiteral("4"));
    ASSERT_NE(screen->emptyStateView(), nullptr);
    EXPECT_EQ(screen->emptyStateView()->frame(), QRectF(110, 184, 100, 100));
    EXPECT_FALSE(testsupport::hudShowedSince(hudSince, NotificationsViewController::kNoMoreText));

    // A child switch: the list empties, asks again for the other child, and notices replace the picture.
    serveThreeDays();
    // The selection has to change before the notification is posted, because the request that
    // follows must already carry the second child's id, S78.
    SettingData::sharedSettingData().selectedRow = 1;
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_Parents_Baby_Switched"), nullptr);
    ASSERT_TRUE(fetched(screen, 2));
    EXPECT_EQ(lastRequestTo(kPagePath).formField("userId"), QStringLiteral("S78"));
    EXPECT_EQ(screen->emptyStateView(), nullptr);
    // A null emptyStateView does not prove that the picture left the screen, so the unnamed image
    // views among the subviews are counted as well.
    int pictures = 0;
    for (platform::View *v : screen->view()->subviews())
        pictures += v->objectName() == QString() && qobject_cast<platform::ImageView *>(v) != nullptr;
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(shownDays(screen).size(), 3);

    signIn(UserTypeTeacher);
    setPage(1, {});
    auto *teacherScreen = openScreen();
    // Two calls came from the parent's screen, so the teacher's first page is the third.
    ASSERT_TRUE(fetched(teacherScreen, 3));
    EXPECT_TRUE(waitForHud(NotificationsViewController::kNoMoreText));
    EXPECT_EQ(teacherScreen->emptyStateView(), nullptr);
}

// Two requests overlap: the one for C1 is held at the server while the switch to C2 fetches and
// shows its own page. When the reply for C1 finally lands, it must not touch the list.
TEST_F(NoticeScreenTest, ASwitchDropsThePageOfTheOldClass)
{
    // The old class's page lands only once the new class's is shown.
    const testsupport::ReplyGate newClassShown;
    // The handler captures a copy of the gate, and opening the test's gate releases the reply held
    // through that copy.
    first.on("POST", kPagePath, [newClassShown](const testsupport::RecordedRequest &request) {
        const bool oldClass = request.formField(QStringLiteral("classId")) == QStringLiteral("C1");
        const QByteArray body = oldClass ? R"({"code":200,"result":[{"dateOfFormat":"旧","infoDetails":[{"infoId":"old","fileType":0,"content":"旧班"}]}]})"
                                         : R"({"code":200,"result":[{"dateOfFormat":"新","infoDetails":[{"infoId":"new","fileType":0,"content":"新班"}]}]})";
        FakeReply reply = FakeReply::json(body);
        return oldClass ? reply.heldBy(newClassShown) : reply;
    });
    auto *screen = openScreen();
    // The request for the old class must have reached the server before the switch; otherwise
    // there would be no late reply to drop.
    ASSERT_TRUE(first.waitForRequests(1));
    SettingData::sharedSettingData().selectedRow = 1;
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_Teacher_Class_Switched"), nullptr);
    ASSERT_TRUE(fetched(screen, 2));
    ASSERT_TRUE(testsupport::waitFor([&] { return shownDays(screen) == QStringList{"新: new"}; }));
    newClassShown.open();
    // Without waiting for the held request to end, the last check could pass simply because the
    // old reply had not arrived yet.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(shownDays(screen), QStringList{"新: new"});
}

// Follows the dot that marks an unheard clip. A tap hides it and records the id in a file, and a
// second screen finds it there. The page lists v2 first, so after the reversal v1 is row 0 and v2
// row 1.
TEST_F(NoticeScreenTest, VoiceTapHidesTheDotKeepsItHeardAndPlaysFromTheCache)
{
    setPage(1, {day("D1", {voice("v2", "/voice/b.mp3", 5), voice("v1", "/voice/a.mp3", 3)})});
    const QString heardFile = homePath() + QStringLiteral("/Library/Caches/Data/NoticeMessage_67890$44000000.dat");
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    // The file is there once the first page has been shown, before any clip was tapped.
    EXPECT_TRUE(QFile::exists(heardFile));
    ChatViewCell *cell = cellOf(screen, "v1");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->messageConent()->text(), QStringLiteral("3\""));
    EXPECT_FALSE(cell->voiceIsReadImage()->isHidden());
    // The prefetch brings both clips into the cache.
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, "/voice/a.mp3") + callsTo(first, "/voice/b.mp3") == 2; }));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->voiceImage(); }));
    // Not waited for: the dot goes with the tap itself, whereas the player may take a moment to
    // start.
    EXPECT_TRUE(cell->voiceIsReadImage()->isHidden());
    EXPECT_EQ(screen->noticeVoiceIsReadArr(), QStringList{"v1"});
    ASSERT_TRUE(testsupport::waitFor([&] { return platform::RecordingSoundPlayer::last() != nullptr; }));
    EXPECT_EQ(platform::RecordingSoundPlayer::last()->data(), QByteArray("ID3 clip a ").repeated(40));
    EXPECT_TRUE(cell->voiceImage()->isAnimating());
    EXPECT_EQ(screen->lastIndexPath(), (platform::IndexPath{0, 0}));

    // Another clip: the first goes back to idle.
    ChatViewCell *other = cellOf(screen, "v2");
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return other->voiceImage(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return other->voiceImage()->isAnimating(); }));
    // The cell is looked up again by id, because scrolling to v2 may have changed which cell shows
    // v1.
    EXPECT_FALSE(cellOf(screen, "v1")->voiceImage()->isAnimating());
    // Ends the playback by hand, as the recording player stands in for real sound; the cell then
    // goes back to idle.
    platform::RecordingSoundPlayer::last()->finish();
    ASSERT_TRUE(testsupport::waitFor([&] { return !other->voiceImage()->isAnimating(); }));
    // This index pair stands for no clip playing, where 0, 0 would be a real row.
    EXPECT_EQ(screen->lastIndexPath(), (platform::IndexPath{10000, 10000}));

    // Reopened: no dot, and a tap plays from the cache without asking the server.
    nav->popViewController(false);
    testsupport::spin();
    auto *again = openScreen();
    // The count runs on from the first screen, so the second screen's page is call 2.
    ASSERT_TRUE(fetched(again, 2));
    EXPECT_TRUE(cellOf(again, "v1")->voiceIsReadImage()->isHidden());
    EXPECT_TRUE(cellOf(again, "v2")->voiceIsReadImage()->isHidden());
    EXPECT_EQ(again->noticeVoiceIsReadArr(), (QStringList{"v1", "v2"}));
    // Counts requests to any path, after the page has landed, so a repeated download of the clip
    // could not go unnoticed.
    const int before = first.requestCount();
    // The bytes are compared after the tap, which shows that playing a clip already heard leaves
    // the file as it was.
    const QByteArray fileBefore = [&] { QFile f(heardFile); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellOf(again, "v1")->voiceImage(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return cellOf(again, "v1")->voiceImage()->isAnimating(); }));
    EXPECT_EQ(first.requestCount(), before);
    QFile file(heardFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fileBefore);
}

// The part after the dollar sign keeps two identities of the same user apart. Slashes in the id
// become underscores, so ../x/y yields a single file name, .._x_y, and the file stays in the Data
// folder.
TEST_F(NoticeScreenTest, HeardFilesAreKeptPerLoginIdentityAndAnUnreadableOneStartsEmpty)
{
    struct Case {
        const char *userId;
        const char *file;
    };
    const Case cases[] = {
        {"67890$44000000", "NoticeMessage_67890$44000000.dat"},
        {"67890$62000000", "NoticeMessage_67890$62000000.dat"},
        {"../x/y$44000000", "NoticeMessage_.._x_y$44000000.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userId);
        EXPECT_EQ(NotificationsViewController::noticeVoiceFilePath(QString::fromUtf8(c.userId)),
                  homePath() + QStringLiteral("/Library/Caches/Data/") + QString::fromUtf8(c.file));
    }
    // The broken file has to be written before the screen opens, since the heard ids are read from
    // it then.
    const QString path = NotificationsViewController::noticeVoiceFilePath(SettingData::sharedSettingData().userId);
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an archive");
    broken.close();
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    EXPECT_TRUE(screen->noticeVoiceIsReadArr().isEmpty());
    // The screen does more than ignore the broken file: by now a readable archive has taken its
    // place.
    EXPECT_TRUE(StorageKit::loadSerializeDataWithFilePath(path).isValid());
}

// The order of the cases matters. Menus with one entry are closed inside the loop, while the own
// text comes last and leaves its menu open for the copy step below.
TEST_F(NoticeScreenTest, LongPressOffersTheTeacherDeleteAndCopyOnOwnNoticesOnly)
{
    serveThreeDays();
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    struct Case {
        const char *name;
        UserType type;
        const char *id;
        QStringList titles;   // empty: no menu
    };
    const Case cases[] = {
        {"another teacher's text", UserTypeTeacher, "11", {}},
        {"parent on a text", UserTypeParent, "10", {}},
        {"own voice", UserTypeTeacher, "21", {"删除"}},
        {"own picture", UserTypeTeacher, "20", {"删除"}},
        {"own text", UserTypeTeacher, "31", {"删除", "复制"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The role changes while the screen stays open, so the menu has to go by the role at the
        // moment of the press.
        SettingData::sharedSettingData().userType = c.type;
        ChatViewCell *cell = cellOf(screen, QString::fromLatin1(c.id));
        ASSERT_NE(cell, nullptr);
        // A picture or voice notice is pressed on its image; a text shows neither, so its bubble
        // is the target.
        platform::View *target = cell->bubbleBg();
        if (!cell->chatImage()->isHidden())
            target = cell->chatImage();
        else if (!cell->voiceImage()->isHidden())
            target = cell->voiceImage();
        longPress(target);
        QXMessagePopView *menu = NotificationsViewController::openMenu();
        if (c.titles.isEmpty()) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->tableDataArr(), c.titles);
        // Holding the press opened nothing else under the menu.
        EXPECT_EQ(platform::PhotoBrowser::current(), nullptr);
        // Holds for the whole loop only because no clip was played earlier in this test; last()
        // would go on returning an earlier player.
        EXPECT_EQ(platform::RecordingSoundPlayer::last(), nullptr);
        if (c.titles.size() == 2)
            testsupport::screenshot(menu->window(), QStringLiteral("notices-menu"));
        if (c.titles.size() == 1) {
            TouchSimulator::tap(QPointF(160, 40));   // the dimmed background closes it
            testsupport::spin();
            EXPECT_EQ(NotificationsViewController::openMenu(), nullptr);
        }
    }
    // "复制" copies the text and closes the menu.
    QXMessagePopView *menu = NotificationsViewController::openMenu();
    ASSERT_NE(menu, nullptr);
    // Row 1 is the copy entry; row 0 is delete.
    menu->poptable()->tapAt(menu->poptable()->rectForRow(platform::IndexPath{0, 1}).center());
    EXPECT_EQ(platform::Pasteboard::generalPasteboard().string(), QStringLiteral("三号晚"));
    EXPECT_EQ(NotificationsViewController::openMenu(), nullptr);

    // A tapped push closes an open menu.
    longPress(cellOf(screen, "30")->bubbleBg());
    // The loop ended with the teacher's role, so notice 30, the user's own, gets a menu.
    ASSERT_NE(NotificationsViewController::openMenu(), nullptr);
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar, nullptr);
    testsupport::spin();
    EXPECT_EQ(NotificationsViewController::openMenu(), nullptr);
}

// A notice leaves the list only when the server confirms, and it is then found by its id, not by
// the place it had when the delete was sent.
TEST_F(NoticeScreenTest, DeleteRemovesTheNoticeItSentOrSaysWhyNot)
{
    setPage(1, {day("D2", {text("21", "二号")}), day("D1", {text("12", "一号晚"), text("11", "一号早")})});
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    // Deletes the way a user would: a long press on the bubble, then the first menu row. The menu
    // must close at once, whatever the server answers later.
    const auto deleteThrough = [&](const QString &id) {
        longPress(cellOf(screen, id)->bubbleBg());
        QXMessagePopView *menu = NotificationsViewController::openMenu();
        ASSERT_NE(menu, nullptr);
        menu->poptable()->tapAt(menu->poptable()->rectForRow(platform::IndexPath{0, 0}).center());
        EXPECT_EQ(NotificationsViewController::openMenu(), nullptr);
    };
    struct Refusal {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    // A msg from the server is shown as it is; a reply that is not JSON, or none at all, gives the
    // general text.
    const Refusal refusals[] = {
        {"refused", FakeReply::json(R"({"code":500,"msg":"无权删除"})"), "无权删除"},
        {"html", FakeReply::html("<html>Server Error</html>", 500), "删除失败"},
        {"dropped", FakeReply::dropped(), "删除失败"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        first.on("POST", kDeletePath, r.reply);
        deleteThrough("21");
        EXPECT_TRUE(waitForHud(QString::fromUtf8(r.hud)));
        EXPECT_EQ(shownDays(screen), (QStringList{"D1: 11 12", "D2: 21"}));
    }

    // The server answers late; an older page goes on top meanwhile: the notice sent goes.
    const testsupport::ReplyGate olderPageOnTop;
    // On sending, 21 is in section 1. Page 2 then puts D0 on top, which moves it to section 2 and
    // D1 into section 1. Removing by the old position would hit D1, so the result must still hold
    // 11 and 12.
    first.on("POST", kDeletePath, FakeReply::json(R"({"code":200,"msg":"删除成功"})").heldBy(olderPageOnTop));
    setPage(2, {day("D0", {text("01", "零号")})});
    deleteThrough("21");
    screen->refreshHeader()->beginRefreshing();
    // Only page requests are counted, so the delete still waiting at the gate does not disturb
    // this.
    ASSERT_TRUE(fetched(screen, 2));
    ASSERT_TRUE(testsupport::waitFor([&] { return shownDays(screen).size() == 3; }));
    olderPageOnTop.open();
    // Going from 3 sections to 2 also shows that a day whose last notice is deleted disappears
    // with it.
    ASSERT_TRUE(testsupport::waitFor([&] { return shownDays(screen).size() == 2; }));
    EXPECT_EQ(shownDays(screen), (QStringList{"D0: 01", "D1: 11 12"}));
    const auto sent = lastRequestTo(kDeletePath);
    EXPECT_EQ(sent.formField("IDS"), QStringLiteral("21"));
    EXPECT_EQ(sent.formField("InfoType"), QStringLiteral("2"));
}

// The browser gets only the tapped notice's picture, under its full URL, and a tap inside the
// browser closes it.
TEST_F(NoticeScreenTest, PictureTapOpensTheBrowserOnTheFullPicture)
{
    serveThreeDays();
    auto *screen = openScreen();
    ASSERT_TRUE(fetched(screen, 1));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellOf(screen, "20")->chatImage(); }));
    platform::PhotoBrowser *browser = platform::PhotoBrowser::current();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->photos(), QList<QUrl>{QUrl(first.url("/pic/p.png"))});
    EXPECT_EQ(browser->currentIndex(), 0);
    // The picture is loaded after the browser opens, so its page is empty at first.
    ASSERT_TRUE(testsupport::waitFor([&] { return !browser->pageView(0)->image().isNull(); }));
    TouchSimulator::tap(QPointF(160, 300));
    EXPECT_TRUE(testsupport::waitFor([] { return platform::PhotoBrowser::current() == nullptr; }));
}
