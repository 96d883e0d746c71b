/*
 * Checks the messages tab against a scripted server, from the pure text helpers up to taps, pulls
 * and failures. The fixture signs in a teacher, and a test changes the shared settings before
 * open() when it needs another kind of user. Replies are registered on the server before open() as
 * well, because the tab asks for its data when shown. Tests then wait for the controller's state
 * or the recorded requests, and compare the rows with what the reply should produce.
 */
#include "app_account/AccountScreenFixture.h"

#include "comments/TeacherCommentViewController.h"
#include "core/AppNotifications.h"
#include "info/CooKBookViewController.h"
#include "media/voice/CustomVoiceView.h"
#include "notices/NotificationsViewController.h"
#include "notices/messages/MessageCentreCell.h"
#include "notices/messages/MessageCentreRows.h"
#include "notices/messages/MessageCentreViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/NSStringEmoji.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using testsupport::FakeReply;

TEST(MessageCentreRowsTest, RowTextsFromTheHomePageReply)
{
    // The total isn't sent by the server but added up: 40 present and 2 missing give 42. One count
    // is a number and the other a string, and both must be read. Null counts come out as 0.
    EXPECT_EQ(MessageCentreRows::attendanceText(40, QStringLiteral("2")), QStringLiteral("总共42人 实到40人 未到2人"));
    EXPECT_EQ(MessageCentreRows::attendanceText(QVariant(), QVariant()), QStringLiteral("总共0人 实到0人 未到0人"));

    // Pairs a formatter with its input and expected output, so that the three date helpers can
    // share one table.
    struct DateCase {
        QString (*format)(const QString &);
        const char *in;
        const char *out;
    };
    // Input that doesn't have the expected form comes back unchanged instead of being cut blindly:
    // "6-3" stays "6-3". "June 3" also stays whole although it has a space, whereas "6月3日 星期一"
    // loses its weekday.
    const DateCase dates[] = {
        {MessageCentreRows::circularTime, "2015-06-03 10:20:00", "06-03 10:20:00"},
        {MessageCentreRows::circularTime, "", ""},
        {MessageCentreRows::circularTime, "6-3", "6-3"},
        {MessageCentreRows::commentTime, "2015-06-03", "06月03日"},
        {MessageCentreRows::commentTime, "6月3日", "6月3日"},
        {MessageCentreRows::cookbookTime, "6月3日 星期一", "6月3日"},
        {MessageCentreRows::cookbookTime, "June 3", "June 3"},
    };
    for (const DateCase &c : dates)
        EXPECT_EQ(c.format(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // With no notices at all the list is filled up with placeholders, which must still give a
    // readable text and an empty time.
    const QVariantMap placeholder = MessageCentreRows::paddedCirculars({}, 3).first().toMap();
    EXPECT_EQ(MessageCentreRows::circularText(placeholder), QStringLiteral("暂无通知公告"));
    EXPECT_EQ(MessageCentreRows::circularTime(placeholder.value("circulardate").toString()), QString());
    // For types 002 and 003 a fixed sentence is shown; the content "x" must not appear.
    EXPECT_EQ(MessageCentreRows::circularText({{"circulartype", "002"}, {"circularcontent", "x"}}), QStringLiteral("您有一条语音通知请点击收听"));
    EXPECT_EQ(MessageCentreRows::circularText({{"circulartype", "003"}}), QStringLiteral("您有一条图片通知请点击查看"));

    struct LineCase {
        QVariantMap reply;
        const char *whole;
        bool voice;
    };
    // A long name keeps its first four and last two characters, so "欧阳晓晓的妈妈" becomes "欧阳晓晓..妈妈".
    // Text is cut after twelve characters: thirteen become twelve plus "...", while exactly twelve
    // stay whole. A voice reply has no text after the colon.
    const LineCase lines[] = {
        {{{"topictname", "欧阳晓晓的妈妈"}, {"followsname", "王老师"}, {"parenttype", "002"}, {"parentcontent", "好的"}},
         "欧阳晓晓..妈妈回复王老师:好的", false},
        {{{"topictname", "李妈妈"}, {"followsname", "李妈妈"}, {"parenttype", "001"}, {"parentcontent", "一二三四五六七八九十一二三"}},
         "李妈妈:一二三四五六七八九十一二...", false},
        {{{"topictname", "李妈妈"}, {"followsname", "李妈妈"}, {"parenttype", "001"}, {"parentcontent", "一二三四五六七八九十一二"}},
         "李妈妈:一二三四五六七八九十一二", false},
        {{{"topictname", "王老师"}, {"followsname", "李妈妈"}, {"parenttype", "002"}, {"videopath", "http://x/v.mp3"}, {"videotime", 8}},
         "王老师回复李妈妈:", true},
    };
    for (const LineCase &c : lines) {
        const MessageCentreRows::ReplyLine line = MessageCentreRows::replyLine(c.reply);
        EXPECT_EQ(line.whole(), QString::fromUtf8(c.whole));
        EXPECT_EQ(line.voice, c.voice);
    }
    // The seconds arrive as the number 8 and are shown with a seconds mark.
    EXPECT_EQ(MessageCentreRows::replyLine(lines[3].reply).voiceTime, QStringLiteral("8\""));
}

// Adds to the account fixture a signed-in teacher, ready-made home page replies and helpers that
// open the tab, tap its rows and count its queries.
class MessageCentreTest : public AccountScreenFixture {
protected:
    static inline const QByteArray kPath = "/UserInterface.asmx";

    // The base class sets up first, then the shared settings are overwritten. The class, role and
    // school ids all differ (C1, R7, K9), so a request that sends the wrong one fails its
    // comparison.
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        SettingData &data = SettingData::sharedSettingData();
        data.userId = QStringLiteral("12345$44000000");
        data.provinceCode = QStringLiteral("44000000");
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.userName = QStringLiteral("王丽");
        data.systemUserRole = 1;
        data.currentClassDict = {{"classId", "C1"}, {"classRoleId", "R7"}, {"schoolId", "K9"}};
        data.classesArray = {data.currentClassDict};
    }
    // An alert left open by a test would still be visible to the next one, so alerts are closed
    // before the base class tears down.
    void TearDown() override
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AccountScreenFixture::TearDown();
    }

    // Wraps the message in the success envelope as compact JSON, then in the SOAP reply of the
    // given operation. The operation name has to match the request the tab sends for that user
    // type.
    static FakeReply home(const char *operation, const QJsonObject &msg)
    {
        return soapReply(operation, QJsonDocument(QJsonObject{{"result", "success"}, {"msg", msg}}).toJson(QJsonDocument::Compact));
    }
    // Numbers and strings are mixed on purpose for the checks: schoolmissnum is "2" while
    // schoolmeetnum is 40. There is one notice, fewer than the tab's three, and the reply has a
    // voice path but no text.
    static QJsonObject teacherHome()
    {
        return {{"schoolmeetnum", 40}, {"schoolmissnum", "2"}, {"schoolname", "阳光幼儿园"}, {"meetnum", 18}, {"missnum", 1},
                {"classname", "大一班"}, {"date", "2015-06-03"},
                {"circulars", QJsonArray{QJsonObject{{"circulartype", "001"}, {"circularcontent", "明天春游"}, {"circulardate", "2015-06-03"}}}},
                {"teachertopic", QJsonObject{{"date", "2015-06-02"}, {"content", "小宝今天很棒"},
                                             {"topic", QJsonArray{QJsonObject{{"topictname", "李妈妈"}, {"followsname", "李妈妈"},
                                                                              {"parenttype", "001"}, {"videopath", "http://x/v.mp3"},
                                                                              {"videotime", "8"}}}}}}};
    }
    // Reads the most recent request, so it must be called before the tab sends another one.
    QList<QPair<QString, QString>> children(const char *operation) const
    {
        return soapChildren(first.lastRequest().body, QString::fromLatin1(operation));
    }
    // Counts by the end of the SOAPAction, which covers both the teacher's teachersHomePageV1 and
    // the parent's parentsHomePage. "getDevice" requests are left out, so taps don't disturb the
    // count.
    int homeQueries() const
    {
        int n = 0;
        for (const auto &r : first.requests())
            n += r.header("SOAPAction").endsWith("HomePageV1") || r.header("SOAPAction").endsWith("parentsHomePage");
        return n;
    }
    // Returns without waiting for the load; callers wait for listDict() or isFetching()
    // themselves. Calling it again replaces centre with a new controller, which the table-driven
    // tests rely on.
    MessageCentreViewController *open()
    {
        auto *tabs = new platform::TabBarController;
        centre = new MessageCentreViewController;
        tabs->setViewControllers({centre});
        show(tabs);
        return centre;
    }
    // Taps through the simulated touch once the cell has stopped moving. The ASSERTs end this
    // helper only, so a missing row shows up in the caller as a failed expectation later on.
    void tapRow(int row)
    {
        platform::TableViewCell *cell = centre->tableView()->cellForRow({0, row});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell; }));
    }

    // Turns null by itself when the controller is destroyed, so it never dangles between two calls
    // of open().
    QPointer<MessageCentreViewController> centre;
};

TEST_F(MessageCentreTest, ATeachersTabAsksTheHomePageAndOpensEachFeature)
{
    // One path serves every operation, so the handler tells them apart by the SOAPAction header.
    first.on("POST", kPath, [](const testsupport::RecordedRequest &r) {
        if (r.header("SOAPAction").endsWith("getDevice"))
            return soapReply("getDevice", "{}");
        return home("teachersHomePageV1", teacherHome());
    });
    open();
    ASSERT_TRUE(testsupport::waitFor([&] { return !centre->listDict().isEmpty(); }));
    // The order of the parameters is checked along with their values. Here "type" comes from
    // oldType and "Id" is the class id C1.
    EXPECT_EQ(children("teachersHomePageV1"), (QList<QPair<QString, QString>>{
                                                  {"userId", "12345$44000000"}, {"type", "10"}, {"Id", "C1"}, {"limit", "3"}, {"schoolId", "K9"}}));
    EXPECT_EQ(centre->tabBarController()->navigationItem()->title(), QStringLiteral("王丽老师"));
    // The reply holds one notice, and the list is filled up to three.
    EXPECT_EQ(centre->circularsArray().size(), 3);
    auto *school = qobject_cast<MessageCentreCell *>(centre->tableView()->cellForRow({0, 0}));
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(school->infoLabel()->text(), QStringLiteral("总共42人 实到40人 未到2人"));
    auto *comments = qobject_cast<MessageCentreCellTwo *>(centre->tableView()->cellForRow({0, 3}));
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->timeLabel()->text(), QStringLiteral("06月02日"));
    // A voice reply leaves only the name and colon in the label; the voice view beside it must be
    // visible instead.
    EXPECT_EQ(comments->replyLabel()->text(), QStringLiteral("李妈妈:"));
    EXPECT_FALSE(comments->voiceView()->isHidden());
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-teacher"));

    // Row 0 asks "getDevice" first and opens nothing.
    tapRow(0);
    ASSERT_TRUE(waitForHud(QStringLiteral("暂不能显示园区信息，请见谅!")));
    // The message can appear before the request has been recorded, so the request is waited for
    // separately. Only then is it certain to be the last one that children() reads.
    ASSERT_TRUE(testsupport::waitFor([&] { return first.lastRequest().header("SOAPAction").endsWith("getDevice"); }));
    // The id is the role id R7 here, not the class id C1 that the home page query sends.
    EXPECT_EQ(children("getDevice"), (QList<QPair<QString, QString>>{{"userId", "12345$44000000"}, {"userType", "10"}, {"id", "R7"}}));

    struct Case {
        int row;
        const char *screen;
    };
    const Case cases[] = {{1, "SafePickUpViewController"}, {2, "NotificationsViewController"}, {3, "TeacherCommentViewController"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        tapRow(c.row);
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() != nav->viewControllers().first(); }));
        EXPECT_STREQ(nav->topViewController()->metaObject()->className(), c.screen);
        // The pick-up screen must also be told that it was opened from this tab.
        if (auto *pickUp = qobject_cast<SafePickUpViewController *>(nav->topViewController())) {
            EXPECT_TRUE(pickUp->fromMessageHome());
        }
        // Goes back to the tab before the next case; otherwise the wait above would be met at once
        // by the screen still open.
        nav->popViewController(false);
        testsupport::spin();
    }

    // A pull and a comment change each ask once more.
    ASSERT_TRUE(testsupport::waitFor([&] { return !centre->isFetching(); }));
    testsupport::waitForRequestsToEnd();
    // Counted only after earlier requests have ended, since a late one would be mistaken for the
    // pull's. The exact totals that follow, before + 1 and then before + 2, also catch a query
    // sent twice.
    const int before = homeQueries();
    centre->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return !centre->refreshHeader()->isRefreshing() && !centre->isFetching(); }));
    EXPECT_EQ(homeQueries(), before + 1);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_HomePageData_Refreshed"));
    ASSERT_TRUE(testsupport::waitFor([&] { return homeQueries() == before + 2 && !centre->isFetching(); }));
}

// The "getDevice" question of a row tap goes out without the tap waiting for its answer: a
// slow network leaves the row's screen opening at once, and the question is still answered.
TEST_F(MessageCentreTest, ARowOpensAtOnceWhileItsDeviceQuestionIsOnItsWay)
{
    const auto deviceQuestions = [this] {
        int n = 0;
        for (const auto &r : first.requests())
            n += r.header("SOAPAction").endsWith("getDevice");
        return n;
    };
    // The first answer is held until the tap's outcome has been looked at.
    const testsupport::ReplyGate tapSeen;
    first.on("POST", kPath, [tapSeen](const testsupport::RecordedRequest &r) {
        if (r.header("SOAPAction").endsWith("getDevice"))
            return soapReply("getDevice", R"({"result":"success","msg":{"device":"none"}})").heldBy(tapSeen);
        return home("teachersHomePageV1", teacherHome());
    });
    open();
    ASSERT_TRUE(testsupport::waitFor([&] { return !centre->listDict().isEmpty() && !centre->isFetching(); }));
    testsupport::waitForRequestsToEnd();
    // The indicator has to be off before the tap; otherwise seeing it on afterwards would prove
    // nothing about the device question.
    ASSERT_FALSE(platform::NetworkActivityIndicator::shared().isVisible());

    // Row 0 opens nothing but its message: shown when the tap is done, with the answer
    // still on its way.
    tapRow(0);
    // Checked without waiting, on purpose: the answer is still held, so a tap that waited for it
    // could not have shown the message yet.
    EXPECT_EQ(platform::ProgressHUD::status(), QStringLiteral("暂不能显示园区信息，请见谅!"));
    EXPECT_TRUE(platform::NetworkActivityIndicator::shared().isVisible());
    // Lets the held answer go. The indicator switching off then shows that the question was
    // answered and not dropped.
    tapSeen.open();
    EXPECT_TRUE(testsupport::waitFor([&] { return deviceQuestions() == 1 && !platform::NetworkActivityIndicator::shared().isVisible(); },
                                     std::chrono::milliseconds(5000)));

    // A row with a screen opens it at once as well, and asks the same question.
    tapRow(2);
    // Again there is no wait before the check, because the screen must be open by the time the tap
    // returns.
    EXPECT_STREQ(nav->topViewController()->metaObject()->className(), "NotificationsViewController");
    EXPECT_TRUE(testsupport::waitFor([&] { return deviceQuestions() == 2; }, std::chrono::milliseconds(5000)));
}

TEST_F(MessageCentreTest, AParentsTabAndAFailedReplyKeepingTheRows)
{
    // The settings are changed before open(), since the tab picks its query and rows by the user
    // type.
    SettingData &data = SettingData::sharedSettingData();
    data.userType = UserTypeParent;
    data.oldType = QStringLiteral("20");
    first.on("POST", kPath,
             home("parentsHomePage", {{"date", "6月3日 星期一"}, {"foodpic", "http://x/f.png"}, {"foodname", "番茄炒蛋"}, {"circulars", QJsonArray()}}));
    open();
    ASSERT_TRUE(testsupport::waitFor([&] { return !centre->listDict().isEmpty(); }));
    // A parent's query sends the role id R7 as "Id", asks for two notices instead of three and has
    // no schoolId.
    EXPECT_EQ(children("parentsHomePage"),
              (QList<QPair<QString, QString>>{{"userId", "12345$44000000"}, {"type", "20"}, {"Id", "R7"}, {"limit", "2"}}));
    EXPECT_EQ(centre->tabBarController()->navigationItem()->title(), QStringLiteral("王丽家长"));
    auto *cookbook = qobject_cast<MessageCentreCellTwo *>(centre->tableView()->cellForRow({0, 1}));
    ASSERT_NE(cookbook, nullptr);
    // The server's "6月3日 星期一" is shown without its weekday.
    EXPECT_EQ(cookbook->timeLabel()->text(), QStringLiteral("6月3日"));
    EXPECT_EQ(cookbook->infoLabel()->text(), QStringLiteral("番茄炒蛋"));
    auto *notices = qobject_cast<MessageCentreCellTwo *>(centre->tableView()->cellForRow({0, 0}));
    EXPECT_EQ(notices->infoLabel()->text(), QStringLiteral("暂无通知公告"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-parent"));

    // Two kinds of failure: an HTTP error with a page that isn't SOAP, and a well-formed reply
    // whose result is "fail".
    for (const FakeReply &bad : {FakeReply::html("<html>502</html>", 502), soapReply("parentsHomePage", R"({"result":"fail","msg":"x"})")}) {
        first.on("POST", kPath, bad);
        const int before = homeQueries();
        centre->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return homeQueries() == before + 1 && !centre->refreshHeader()->isRefreshing(); }));
        // After a successful load, a failed pull must keep the old data and stay quiet. This
        // differs from a failed first load, which does show a message.
        EXPECT_EQ(centre->listDict().value("foodname").toString(), QStringLiteral("番茄炒蛋"));
        EXPECT_FALSE(platform::ProgressHUD::isVisible());
    }
}

// A first load that fails leaves the rows with their titles only (no zero counts, no "no
// cookbook" the server never said) and tells the failure; the next pull fills them.
TEST_F(MessageCentreTest, AFailedFirstLoadShowsNoFiguresAndIsTold)
{
    struct Case {
        const char *name;
        UserType type;
        FakeReply bad;
        const char *hud;
    };
    // A refusal's own text is shown when it has one, such as "参数不正确". Server errors, a dropped
    // connection, a reply with no result node and a refusal whose msg is an empty object fall back
    // to the general sentence.
    const Case cases[] = {
        {"teacher, server error", UserTypeTeacher, FakeReply::html("<html>500</html>", 500), "网络请求失败，请您重试"},
        {"teacher, no server", UserTypeTeacher, FakeReply::dropped(), "网络请求失败，请您重试"},
        {"teacher, refused", UserTypeTeacher, soapReply("teachersHomePageV1", R"({"result":"fail","msg":"参数不正确"})"), "参数不正确"},
        {"parent, server error", UserTypeParent, FakeReply::html("<html>500</html>", 500), "网络请求失败，请您重试"},
        {"parent, no result node", UserTypeParent, FakeReply::xml("<soap:Envelope><soap:Body/></soap:Envelope>"),
         "网络请求失败，请您重试"},
        {"parent, refused without a word", UserTypeParent, soapReply("parentsHomePage", R"({"result":"fail","msg":{}})"),
         "网络请求失败，请您重试"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool teacher = c.type == UserTypeTeacher;
        SettingData::sharedSettingData().userType = c.type;
        // Replaces the good reply that the previous case registered for the same path, so it has
        // to come before open().
        first.on("POST", kPath, c.bad);
        open();
        EXPECT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        ASSERT_TRUE(testsupport::waitFor([&] { return !centre->isFetching(); }));
        // The fetch is over, but a failure must not count as loaded.
        EXPECT_FALSE(centre->hasLoaded());
        // Each row: what its info line and its time say.
        const auto rows = [&] {
            QStringList shown;
            for (int row = 0; row < centre->tableView()->numberOfRows(0); ++row) {
                platform::TableViewCell *cell = centre->tableView()->cellForRow({0, row});
                if (auto *counts = qobject_cast<MessageCentreCell *>(cell))
                    shown << counts->infoLabel()->text() + "/" + counts->timeLabel()->text();
                else if (auto *other = qobject_cast<MessageCentreCellTwo *>(cell))
                    shown << other->infoLabel()->text() + "/" + other->timeLabel()->text();
            }
            return shown.join(" | ").toStdString();
        };
        // Four rows for a teacher and three for a parent, all present but blank.
        EXPECT_EQ(rows(), teacher ? "/ | / | / | /" : "/ | / | /");
        testsupport::screenshot(platform::Screen::main().display(),
                                QStringLiteral("messages-first-load-failed-%1").arg(teacher ? "teacher" : "parent"));

        first.on("POST", kPath,
                 teacher ? home("teachersHomePageV1", teacherHome())
                         : home("parentsHomePage", {{"date", "6月3日 星期一"}, {"foodpic", ""}, {"circulars", QJsonArray()}}));
        centre->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return centre->hasLoaded() && !centre->refreshHeader()->isRefreshing(); }));
        // The totals are added up again: 40 + 2 = 42 and 18 + 1 = 19. For the parent, a reply
        // without foodname gives the "no cookbook" text, now that the server has answered, and the
        // comment row stays blank because no topic was sent.
        EXPECT_EQ(rows(), teacher ? "总共42人 实到40人 未到2人/2015-06-03 | 总共19人 实到18人 未到1人/2015-06-03 | 明天春游/06-03 | "
                                    "小宝今天很棒/06月02日"
                                  : "暂无通知公告/ | 暂时没有食谱！/6月3日 | /");
        // Several cases expect the same sentence, so a message left on screen could satisfy the
        // next case's waitForHud().
        platform::ProgressHUD::dismiss();
    }
}

TEST_F(MessageCentreTest, ASelfRegisteredUserSeesNoRowsAndTheAlertOnEveryVisit)
{
    // Role 2 marks the self-registered user here; SetUp() gives the other tests role 1.
    SettingData::sharedSettingData().systemUserRole = 2;
    open();
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->title(), QStringLiteral("您是注册用户，暂无数据，请联系学校管理员！"));
    EXPECT_EQ(centre->tableView()->numberOfRows(0), 0);
    // A count of zero proves something only after any request under way has had time to be
    // recorded.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), 0);
}

// The comment row's reply line shows the reply as the comments list does (emoji, not their
// codes), cut after whole characters, in the lines the row has room for: the last line shown
// says when more follows, rather than a line lost under the row's foot.
TEST_F(MessageCentreTest, TheCommentRowShowsTheLatestReplyWholeWithinTheRow)
{
    // The cut counts what a reader sees as one character: a keycap or a flag is one of the twelve
    // although it consists of several code points. Line breaks count too, so "line1\nline2\n" is
    // already twelve and the third line becomes "...". The last field is the number of lines the
    // label may show, not the number in the text.
    const struct {
        const char *name;
        const char *writer;
        const char *answered;
        const char *parentType;
        QString text;
        QString shown;
        int lines;
    } cases[] = {
        {"a thumb", "李静", "李静", "001", QStringLiteral("谢谢老师👍"), QStringLiteral("李静:谢谢老师👍"), 1},
        {"nine characters, the last an emoji", "李静", "李静", "001", QStringLiteral("好好好好好好好好👍"),
         QStringLiteral("李静:好好好好好好好好👍"), 1},
        {"a keycap as the eleventh", "李静", "李静", "001", QStringLiteral("一二三四五六七八九十1️⃣二三"),
         QStringLiteral("李静:一二三四五六七八九十1️⃣二..."), 1},
        {"a flag as the twelfth", "李静", "李静", "001", QStringLiteral("一二三四五六七八九十一🇯🇵二"),
         QStringLiteral("李静:一二三四五六七八九十一🇯🇵..."), 1},
        {"a flag after a thumb at the cut", "李静", "李静", "001", QStringLiteral("一二三四五六七八九十👍🇨🇳好"),
         QStringLiteral("李静:一二三四五六七八九十👍🇨🇳..."), 1},
        {"three lines", "李静", "李静", "001", QStringLiteral("line1\nline2\nline3 三行"),
         QStringLiteral("李静:line1\nline2\n..."), 2},
        {"34 characters of names and text", "李小宝家长…🇯🇵✨", "欧阳晓晓的妈妈", "002",
         QStringLiteral("今天的手工课孩子很喜欢，回家还在做"),
         QStringLiteral("李小宝家..🇯🇵✨回复欧阳晓晓..妈妈:今天的手工课孩子很喜欢，..."), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The content is encoded as the server would hold it, while the shown field has the real
        // emoji, so decoding must happen before the cut.
        const QJsonObject reply{{"topictname", c.writer}, {"followsname", c.answered}, {"parenttype", c.parentType},
                                {"parentcontent", NSStringEmoji::encodeString(c.text)}, {"videopath", ""}};
        QJsonObject msg = teacherHome();
        // Inserting under an existing key replaces it, so the voice reply from teacherHome() is
        // gone.
        msg.insert("teachertopic", QJsonObject{{"date", "2015-06-02"}, {"content", "小宝今天很棒"}, {"topic", QJsonArray{reply}}});
        first.on("POST", kPath, home("teachersHomePageV1", msg));
        open();
        ASSERT_TRUE(testsupport::waitFor([&] { return !centre->listDict().isEmpty() && !centre->isFetching(); }));
        auto *row = qobject_cast<MessageCentreCellTwo *>(centre->tableView()->cellForRow({0, 3}));
        ASSERT_NE(row, nullptr);
        platform::Label *line = row->replyLabel();
        // This is the whole text given to the label; what fits on screen is checked separately
        // below.
        EXPECT_EQ(line->text(), c.shown);

        // What the row shows: the label's lines, all of them above the row's foot.
        const QRectF frame = line->frame();
        EXPECT_LE(frame.bottom(), MessageCentreCell::kRowHeight);
        const QStringList lines = line->lineTexts();
        ASSERT_EQ(lines.size(), c.lines) << lines.join(QStringLiteral(" | ")).toStdString();
        // The line spacing is rounded up, so the lines must fit the frame even when each one takes
        // a full unit more than its fraction.
        EXPECT_LE(lines.size() * std::ceil(QFontMetricsF(line->font()).lineSpacing()), frame.height());
        QString whole = c.shown;
        whole.remove(QLatin1Char('\n'));
        const QString joined = lines.join(QString());
        // The drawn lines are joined and compared with the text, both without line breaks. A
        // difference means the label left something out, and then its last line must end in the
        // single character "…". The three full stops of the twelve-character cut don't count as
        // that.
        const bool goesOn = joined != whole;
        EXPECT_EQ(lines.last().endsWith(QStringLiteral("…")), goesOn) << lines.join(QStringLiteral(" | ")).toStdString();
        // U+FFFD is the replacement character, which would appear if a cut had split an emoji into
        // invalid halves.
        EXPECT_FALSE(joined.contains(QChar(0xFFFD)));

        // Each name stands once, on its grey copy: the coloured pieces read in order are the
        // names and "回复", none past the grey line's right edge.
        QList<platform::Label *> parts = row->colouredParts();
        // Sorted by line and then from left to right, because the order of the returned labels
        // isn't the reading order to be checked.
        std::sort(parts.begin(), parts.end(), [](const platform::Label *a, const platform::Label *b) {
            return std::pair(a->frame().y(), a->frame().x()) < std::pair(b->frame().y(), b->frame().x());
        });
        QString coloured;
        for (const platform::Label *part : std::as_const(parts)) {
            coloured += part->text();
            // Half a unit of tolerance allows for fractional text widths.
            EXPECT_LE(part->frame().right(), frame.right() + 0.5) << part->text().toStdString();
        }
        // The part before the first colon is the names with any "回复" between them: "李静" in the
        // first case, "李小宝家..🇯🇵✨回复欧阳晓晓..妈妈" in the last.
        EXPECT_EQ(coloured, c.shown.section(QLatin1Char(':'), 0, 0));
        // c refers into the array, so subtracting its start gives the case's index and a separate
        // file name for each screenshot.
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-reply-%1").arg(&c - cases));
    }
}
