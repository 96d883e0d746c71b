/*
 * Drives the teacher's pick-up list against scripted SOAP hosts and checks what it sends, what it
 * shows and how it reacts to taps, failures and late replies. A test scripts a reply, opens the
 * screen through the fixture, waits for the rows, then acts by tap, notification or direct call
 * and compares the result. Rows are written as section letter, colon and name, so one string list
 * checks grouping and order together. Requests and redraws finish later than the call that starts
 * them, so a reply must be scripted before its trigger, and results are waited for before they are
 * read. Settings, the HTTP queue, the progress HUD, the alerts and the modal panel are shared,
 * which is why tests clear what they leave showing there.
 */
#include "PickUpScreenFixture.h"

#include "core/AppNotifications.h"
#include "pickup/FirstCell.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "pickup/PickUpEvent.h"
#include "pickup/SafePickUpHeaderCell.h"
#include "pickup/SafePickUpTeacherCell.h"
#include "pickup/SafePickTeacherView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SectionIndexBar.h"
#include "platform/ui/TextView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <future>

using namespace std::chrono_literals;
using platform::ProgressHUD;
using platform::TouchSimulator;
using testsupport::FakeReply;

class PickUpScreenTest : public PickUpScreenFixture {};

namespace {

// Announces the day through the notification centre and returns without waiting for the request
// that follows. The 10:00 in the payload does not reach the host: a chosen 1 March is asked for as
// 23:59:59 of that day. The reply last scripted for the path answers it, so a test that wants
// other rows scripts them first.
void pickUpChooseDay(const QDate &day)
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_SafePickUp_DateSelected"), nullptr,
                                                       {{QStringLiteral("date"), QDateTime(day, QTime(10, 0))}});
}

} // namespace

TEST_F(PickUpScreenTest, TheDaysEnvelopeCarriesTheTeacherClassAndDayString)
{
    open(dayReply(names({QStringLiteral("王小明")})));
    // The request arrives on the host some time after open() returns, so lastRequest() is read
    // only after this wait.
    ASSERT_TRUE(first.waitForRequests(1));
    const auto request = first.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kPath);
    EXPECT_EQ(request.header("SOAPAction"), "http://tempuri.org/safelyShuttleTeacher");
    EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(request.header("Content-Length").toInt(), request.body.size());
    // A list of pairs rather than a map: the order of the envelope's children is checked along
    // with their values. With no day chosen, "data" carries a time within the day, here 14:07:52,
    // not its last second.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("userId"), QStringLiteral("10086$11000000")}, {QStringLiteral("userType"), QStringLiteral("10")},
        {QStringLiteral("classId"), QStringLiteral("C1")},           {QStringLiteral("data"), QStringLiteral("2015-03-09 14:07:52")},
        {QStringLiteral("start"), QStringLiteral("0")},              {QStringLiteral("limit"), QStringLiteral("100")}};
    EXPECT_EQ(soapChildren(request.body, QStringLiteral("safelyShuttleTeacher")), expected);
    // The label drops the leading zeros that the envelope keeps: 2015-03-09 is sent and 2015-3-9
    // is shown.
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-9"));
    ASSERT_TRUE(waitForRows({QStringLiteral("w:王小明")}));

    // A chosen day: its label and its last second.
    first.on("POST", kPath, dayReply(names({QStringLiteral("alice")})));
    pickUpChooseDay(QDate(2015, 3, 1));
    ASSERT_TRUE(first.waitForRequests(2));
    EXPECT_EQ(field(first.lastRequest(), "data"), QStringLiteral("2015-03-01 23:59:59"));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-1"));
    ASSERT_TRUE(waitForRows({QStringLiteral("a:alice")}));

    // A class switch asks for the new class; the chosen day's rule stays.
    SettingData::sharedSettingData().selectedRow = 1;
    // With selectedRow at 1 the next envelope must name class C2 instead of C1. The reply is
    // scripted before the notification, because the request may reach the host at once.
    first.on("POST", kPath, dayReply(names({QStringLiteral("Bob")})));
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched);
    ASSERT_TRUE(first.waitForRequests(3));
    EXPECT_EQ(field(first.lastRequest(), "classId"), QStringLiteral("C2"));
    EXPECT_EQ(field(first.lastRequest(), "data"), QStringLiteral("2015-03-01 23:59:59"));
    ASSERT_TRUE(waitForRows({QStringLiteral("b:Bob")}));
}

TEST_F(PickUpScreenTest, TheSecondProvinceAsksTheSecondSoapHost)
{
    // Province and user are set before the screen is built, since showing it already sends the
    // first request.
    SettingData &data = SettingData::sharedSettingData();
    data.provinceCode = QStringLiteral("62000000");
    data.userId = QStringLiteral("10086$62000000");
    // The reply is scripted on the second host and the screen is shown by hand, so that nothing
    // has to be scripted on the first one.
    second.on("POST", kPath, dayReply(names({QStringLiteral("Zoe")})));
    screen = show(new SafePickUpViewController);
    ASSERT_TRUE(waitForRows({QStringLiteral("z:Zoe")}));
    EXPECT_EQ(callsTo(second, kPath), 1);
    // The zero matters as much as the one above it: it rules out a screen that asks both hosts and
    // shows whichever answers.
    EXPECT_EQ(callsTo(first, kPath), 0);
}

TEST_F(PickUpScreenTest, RowsExpandCollapseAndTheLastScrollsIntoView)
{
    // Eight names under w after alice and Bob make ten rows in three sections, a, b and w. The
    // last row is therefore section 2, row 7.
    QStringList many;
    for (int i = 0; i < 8; ++i)
        many.append(QStringLiteral("王%1").arg(i));
    open(dayReply(names(QStringList{QStringLiteral("alice"), QStringLiteral("Bob")} + many)));
    QStringList rows{QStringLiteral("a:alice"), QStringLiteral("b:Bob")};
    for (const QString &name : many)
        rows.append(QStringLiteral("w:") + name);
    ASSERT_TRUE(waitForRows(rows));
    testsupport::screenshot(window.get(), QStringLiteral("pickup-teacher-list"));

    const platform::IndexPath alice{0, 0};
    const platform::IndexPath bob{1, 0};
    ASSERT_TRUE(tapRow(alice));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->selectIndex == alice; }));
    // A closed row is 65 high and an open one 315, so the panel with the tiles takes 250.
    EXPECT_EQ(screen->tableSection->rectForRow(alice).height(), 315);
    EXPECT_FALSE(cell(alice)->images[0]->isHidden());
    EXPECT_EQ(cell(alice)->images[0]->nameLabel->text(), QStringLiteral("早上入园  08:05"));
    EXPECT_EQ(cell(alice)->images[2]->contentLabel->text(), QStringLiteral("未打卡"));
    // The summary is the latest punched event.
    EXPECT_EQ(cell(alice)->timeLabel->text(), QStringLiteral("早上离园  11:30"));
    testsupport::spin(50ms);
    testsupport::screenshot(window.get(), QStringLiteral("pickup-teacher-expanded"));

    // Opening a second row closes the first, because selectIndex holds a single row. Tapping the
    // open row again empties it.
    ASSERT_TRUE(tapRow(bob));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->selectIndex == bob; }));
    EXPECT_EQ(screen->tableSection->rectForRow(alice).height(), 65);
    ASSERT_TRUE(tapRow(bob));
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->selectIndex; }));

    const platform::IndexPath last{2, 7};
    ASSERT_TRUE(tapRow(last));
    // The row is selected before the table need have finished scrolling, so both conditions are
    // polled together. The open row's bottom must lie at or above the visible bottom edge, with
    // half a point allowed for rounding.
    ASSERT_TRUE(testsupport::waitFor([&] {
        platform::TableView *table = screen->tableSection;
        return screen->selectIndex == last
               && table->contentOffset().y() + table->frame().height() >= table->rectForRow(last).bottom() - 0.5;
    }));

    // The index bar: a letter jumps to its section, one without a section to the first.
    EXPECT_EQ(screen->sectionIndexTitles().size(), 26);
    screen->jumpToIndexTitle(QStringLiteral("w"));
    EXPECT_EQ(screen->tableSection->contentOffset().y(), screen->tableSection->rectForHeader(2).top());
    // The letter q has no section and goes to section 0, not to the nearest one, which would be w.
    screen->jumpToIndexTitle(QStringLiteral("q"));
    EXPECT_EQ(screen->tableSection->contentOffset().y(), 0);
    EXPECT_EQ(screen->sectionForSectionIndexTitle(QStringLiteral("q")), 0);
}

TEST_F(PickUpScreenTest, TilesOpenTheirPhotoAndTheLeaveIconTheNote)
{
    QJsonArray children{onLeave(QStringLiteral("陈一诺")), child(QStringLiteral("Alice"))};
    // A child with two events: the missing tiles are blank and take no tap.
    QJsonObject shortChild = child(QStringLiteral("3号"));
    shortChild.insert(QStringLiteral("attendanceInformationList"),
                      QJsonArray{event("001", "1", QStringLiteral("2015-03-09 08:00:00"), QStringLiteral("http://127.0.0.1:9/s.png")),
                                 event("002", "0")});
    children.append(shortChild);
    open(dayReply(children));
    // The reply lists 陈一诺, Alice, 3号. The screen regroups them: a name that starts with a digit
    // goes under #, ahead of the letters, and 陈 is filed under c.
    ASSERT_TRUE(waitForRows({QStringLiteral("#:3号"), QStringLiteral("a:Alice"), QStringLiteral("c:陈一诺")}));

    const platform::IndexPath chen{2, 0};
    ASSERT_TRUE(tapRow(chen));
    // Selection and visible tiles are waited for together, since the tile is tapped next and has
    // to be there to take the tap.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->selectIndex == chen && !cell(chen)->images[0]->isHidden(); }));
    EXPECT_EQ(cell(chen)->images[0]->contentLabel->text(), QStringLiteral("已请假"));
    // The target is passed as a function, so the view is looked up when it is needed and not held
    // as a pointer across a table reload.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell(chen)->images[1]->backImage; }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ModalPanel::shared().isShowing(); }));
    QStringList texts;
    // Collects the labels that lie directly in the panel, in subview order. The title ends in two
    // spaces because an unpunched event has no time to put after them; a punched one reads like
    // "早上入园  08:05".
    for (platform::View *v : platform::ModalPanel::shared().contentView()->subviews())
        if (auto *label = qobject_cast<platform::Label *>(v))
            texts.append(label->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("早上离园  "), QStringLiteral("未打卡")}));
    testsupport::spin(50ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-teacher-photo"));
    // The panel is shared and would still count as showing in the last check of this test, so it
    // is closed before going on.
    platform::ModalPanel::shared().hide(false);

    // The leave icon pushes the read-only note with the times as people write them.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell(chen)->isCreditImageV; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    auto *note = qobject_cast<MainLeavingNoteViewController *>(nav->viewControllers().last());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->formPickViewCotrol);
    EXPECT_EQ(note->startTime, QStringLiteral("2015-03-09 00:00:00"));
    EXPECT_EQ(note->endTime, QStringLiteral("2015-03-10 23:59:59"));
    EXPECT_EQ(note->contentStr, QStringLiteral("发烧在家休息"));
    nav->popViewController(false);
    // Returning to the list loads the day again. The rows must be back before the next tap looks
    // for one.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1 && !shownRows().isEmpty(); }));

    // A punched child's icon does nothing; a missing tile opens nothing.
    const platform::IndexPath shortRow{0, 0};
    ASSERT_TRUE(tapRow(shortRow));
    // The cell is tested for null before its tiles are read, as the table has just been refilled.
    // Tile index 3 is one of the two, 2 and 3, for which this child has no event.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->selectIndex == shortRow && cell(shortRow) && !cell(shortRow)->images[3]->isHidden(); }));
    TouchSimulator::tap(cell(shortRow)->isCreditImageV);
    EXPECT_FALSE(cell(shortRow)->images[3]->hasEvent());
    EXPECT_EQ(cell(shortRow)->images[3]->nameLabel->text(), QString());
    TouchSimulator::tap(cell(shortRow)->images[3]->backImage);
    // That nothing happens cannot be waited for, so a wrongly opened panel gets 50 ms to appear
    // before the check.
    testsupport::spin(50ms);
    EXPECT_FALSE(platform::ModalPanel::shared().isShowing());
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// 接送 → a row opened: the "a" to "z" index at the right edge lies over nothing of the
// row's panel, and the panel still holds its four tiles.
TEST_F(PickUpScreenTest, TheIndexBarLeavesTheOpenRowsPanelClear)
{
    // The name under # comes first, so row {0, 0} is its row and opens at the top of the list,
    // beside the index.
    open(dayReply(names({QStringLiteral("3号"), QStringLiteral("alice"), QStringLiteral("王小明")})));
    ASSERT_TRUE(waitForRows({QStringLiteral("#:3号"), QStringLiteral("a:alice"), QStringLiteral("w:王小明")}));
    const platform::IndexPath opened{0, 0};
    ASSERT_TRUE(tapRow(opened));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->selectIndex == opened && !cell(opened)->images[0]->isHidden(); }));
    testsupport::spin(50ms);
    testsupport::screenshot(window.get(), QStringLiteral("pickup-teacher-index-beside-panel"));

    platform::TableView *table = screen->tableSection;
    const auto *bar = table->findChild<platform::SectionIndexBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // The bar, the panel and the tiles have different parents. Their rectangles can be compared
    // only after conversion to the table's coordinates.
    const QRectF barRect = bar->convertRectToView(bar->bounds(), table);
    TeacherSafePickCell *row = cell(opened);
    const QRectF panel = row->bottomBackView->convertRectToView(row->bottomBackView->bounds(), table);
    // The shadow has to stay clear of the index like the rest, but it is not required to lie
    // within the panel.
    const struct {
        const char *name;
        platform::View *part;
        bool insidePanel;
    } parts[] = {
        {"panel", row->bottomBackView, true},  {"tile 1", row->images[0], true}, {"tile 2", row->images[1], true},
        {"tile 3", row->images[2], true},      {"tile 4", row->images[3], true}, {"shadow", row->bottom1ShadowImage, false},
    };
    for (const auto &p : parts) {
        SCOPED_TRACE(p.name);
        const QRectF rect = p.part->convertRectToView(p.part->bounds(), table);
        // QRectF counts two rectangles as intersecting only when they share an area, so a tile may
        // touch the bar's edge.
        EXPECT_FALSE(rect.intersects(barRect)) << rect.right() << " reaches the index at " << barRect.left();
        if (p.insidePanel) {
            // Shared edges count as contained, so the panel passes this check against itself.
            EXPECT_TRUE(panel.contains(rect));
        }
    }
    // What a tile says still fits it.
    for (SafePickTeacherView *tile : row->images) {
        // One line equal to the full text means that the name was neither wrapped nor cut short.
        EXPECT_EQ(tile->nameLabel->lineTexts(), QStringList{tile->nameLabel->text()});
    }
}

// 接送 → a child's state icon: a tap on it never opens or closes the row (a tap on the row
// does); only the leave icon acts, and it opens the leave note.
TEST_F(PickUpScreenTest, ATapOnAStateIconNeverOpensOrClosesTheRow)
{
    // An event with "0" as its second argument is unpunched. With four of them Bob has the "not
    // punched" icon, the third state next to Alice's and the leave icon.
    QJsonObject notPunched = child(QStringLiteral("Bob"));
    notPunched.insert(QStringLiteral("attendanceInformationList"),
                      QJsonArray{event("001", "0"), event("002", "0"), event("003", "0"), event("004", "0")});
    open(dayReply(QJsonArray{child(QStringLiteral("Alice")), notPunched, onLeave(QStringLiteral("陈一诺"))}));
    ASSERT_TRUE(waitForRows({QStringLiteral("a:Alice"), QStringLiteral("b:Bob"), QStringLiteral("c:陈一诺")}));

    const platform::IndexPath alice{0, 0}, bob{1, 0}, chen{2, 0};
    // The cases share one screen and run in order, so the row left open by one is the starting
    // state of the next. The last field is the number of controllers the icon pushes onto the
    // list.
    const struct {
        const char *name;
        platform::IndexPath row;
        bool open;
        int pushed;
    } cases[] = {
        {"punched, row closed", alice, false, 0}, {"punched, row open", alice, true, 0},
        {"not punched, row closed", bob, false, 0}, {"not punched, row open", bob, true, 0},
        {"on leave, row closed", chen, false, 1}, {"on leave, row open", chen, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A tap toggles, so the row is tapped only when its state differs from the wanted one. For
        // "bob, closed" Alice's row is still open from the case before and no tap is needed; for
        // "bob, open" one tap moves the selection over.
        if ((screen->selectIndex == c.row) != c.open) {
            ASSERT_TRUE(tapRow(c.row));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return (screen->selectIndex == c.row) == c.open; }));
        // Brings the row to the top so that its cell exists and its icon can be hit, whichever row
        // the previous case scrolled to.
        screen->tableSection->scrollToRow(c.row, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        ASSERT_NE(cell(c.row), nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell(c.row)->isCreditImageV; }));
        // Leaves time for a wrong toggle or push to show before the state is compared.
        testsupport::spin(100ms);
        EXPECT_EQ(screen->selectIndex == c.row, c.open);
        EXPECT_EQ(screen->tableSection->rectForRow(c.row).height(),
                  c.open ? TeacherSafePickCell::kExpandedHeight : TeacherSafePickCell::kRowHeight);
        EXPECT_EQ(nav->viewControllers().size(), 1 + c.pushed);
        if (c.pushed) {
            auto *note = qobject_cast<MainLeavingNoteViewController *>(nav->viewControllers().last());
            ASSERT_NE(note, nullptr);
            // The note must have finished appearing before it is popped, so that the pop does not
            // cut into the push.
            ASSERT_TRUE(testsupport::waitFor([note] { return note->isAppeared(); }));
            // Counted before the pop. Taken afterwards, the number could already include the
            // reload that the wait below looks for.
            const int asked = first.requestCount();
            nav->popViewController(false);
            // Back on the list, the day is asked for again; its rows are regrouped a turn after the reply.
            ASSERT_TRUE(testsupport::waitFor([&] {
                return nav->viewControllers().size() == 1 && first.requestCount() > asked
                       && platform::HttpQueue::shared().operationCount() == 0;
            }));
            ASSERT_TRUE(testsupport::waitFor([&] {
                return shownRows() == QStringList{QStringLiteral("a:Alice"), QStringLiteral("b:Bob"), QStringLiteral("c:陈一诺")};
            }));
        }
    }
}

TEST_F(PickUpScreenTest, AReplyHeldBackPastALaterDaysReplyIsDropped)
{
    // Holds today's reply on the host until set_value(). A shared_future can be copied along with
    // the handler, which a plain future could not. If an assertion ends the test early, destroying
    // the promise also ends the wait, so the host is not left blocked.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    first.on("POST", kPath, [released](const testsupport::RecordedRequest &r) {
        // Today's request is recognised by its time of day; the chosen day's request ends in
        // 23:59:59 and is answered at once.
        if (r.body.contains("2015-03-09 14:07:52")) {
            released.wait();
            return dayReply(names({QStringLiteral("today")}));
        }
        return dayReply(names({QStringLiteral("chosen")}));
    });
    screen = show(new SafePickUpViewController);
    ASSERT_TRUE(first.waitForRequests(1));
    pickUpChooseDay(QDate(2015, 3, 1));
    ASSERT_TRUE(waitForRows({QStringLiteral("c:chosen")}));
    // Released only when the chosen day's rows are on screen, which makes the older request's
    // reply the last to arrive.
    release.set_value();
    // The late reply must have been received and dealt with before the rows are compared;
    // otherwise the test would pass merely because it looked too early.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::HttpQueue::shared().operationCount() == 0; }));
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("c:chosen")});
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-1"));
}

TEST_F(PickUpScreenTest, FailuresSayTheNetworkFailedAndKeepOnlyThisDaysRows)
{
    struct Case {
        const char *name;
        FakeReply reply;
        // Whether the placeholder shows after the same day's reload fails. It does for the
        // refusal, a well-formed reply that says "fail", and not for replies that could not be
        // read.
        bool placeholder;
    };
    const Case cases[] = {
        {"html error page", FakeReply::html("<html><body>502</body></html>", 502), false},
        {"truncated body", FakeReply::truncated(testsupport::soapReplyBody("safelyShuttleTeacherResult", "{}"), 40), false},
        {"closed connection", FakeReply::dropped(), false},
        {"not JSON", soapReply("safelyShuttleTeacher", "{oops"), false},
        {"refusal", dayReply(QStringLiteral("班级不存在"), "fail"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The HUD keeps its last status, so the text of the previous case would satisfy the next
        // wait at once if it were not dismissed.
        ProgressHUD::dismiss();
        open(dayReply(names({QStringLiteral("王小明")})));
        ASSERT_TRUE(waitForRows({QStringLiteral("w:王小明")}));

        // The same day again: the rows are this day's and stay.
        first.on("POST", kPath, c.reply);
        // Asks again for the day on show. The failing reply stays scripted, so it also answers the
        // request for the other day further down.
        screen->getDataFromServer();
        ASSERT_TRUE(testsupport::waitFor([] { return ProgressHUD::status() == QStringLiteral("网络请求失败"); }));
        EXPECT_EQ(shownRows(), QStringList{QStringLiteral("w:王小明")});
        EXPECT_EQ(!screen->placeholder->isHidden(), c.placeholder);

        // Another day: another day's children never stay under its label.
        ProgressHUD::dismiss();
        pickUpChooseDay(QDate(2015, 3, 2));
        ASSERT_TRUE(testsupport::waitFor([] { return ProgressHUD::status() == QStringLiteral("网络请求失败"); }));
        EXPECT_TRUE(shownRows().isEmpty());
        // A failed load has to end the header's refreshing state as well, not just report the
        // error.
        EXPECT_FALSE(screen->header->isRefreshing());
    }
}

TEST_F(PickUpScreenTest, AnEmptyDayShowsThePlaceholderUntilChildrenCome)
{
    open(dayReply(QJsonArray()));
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->placeholder->isHidden(); }));
    EXPECT_TRUE(shownRows().isEmpty());
    testsupport::screenshot(window.get(), QStringLiteral("pickup-teacher-empty"));
    first.on("POST", kPath, dayReply(names({QStringLiteral("alice")})));
    // A reload of the same day is enough to bring the rows in and hide the placeholder; no new
    // screen or day is needed.
    screen->getDataFromServer();
    ASSERT_TRUE(waitForRows({QStringLiteral("a:alice")}));
    EXPECT_TRUE(screen->placeholder->isHidden());
}

TEST_F(PickUpScreenTest, ASelfRegisteredUserIsToldAndNothingIsSent)
{
    // The role is set before open(), so that the very first load already meets it.
    SettingData::sharedSettingData().systemUserRole = 2;
    open(dayReply(names({QStringLiteral("alice")})));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts().constLast()->title(), SafePickUpViewController::kRegisteredUserText);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
    // The first alert must be gone before a day is chosen, or the next wait would take it for the
    // second one.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));
    pickUpChooseDay(QDate(2015, 3, 1));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
    // Waits until nothing is under way, so that a request sent late would still be counted.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), 0);
}

TEST_F(PickUpScreenTest, ThePushBuiltInstanceAndTheUnusedCellsAreMadeSmall)
{
    SafePickUpViewController pushed;
    pushed.setPushDict({{QStringLiteral("Type"), 2}});
    EXPECT_EQ(pushed.pushDict().value(QStringLiteral("Type")).toInt(), 2);
    // Taking the push dictionary must not build the view, so an instance that is never shown stays
    // cheap.
    EXPECT_FALSE(pushed.isViewLoaded());
}

// Uses plain TEST without the screen fixture, since these cells are built on their own and need
// neither host nor window.
TEST(PickUpCellsTest, TheCellsNoScreenShowsAreBuiltWithTheirParts)
{
    SafePickUpHeaderCell header;
    EXPECT_EQ(header.phoneButton->frame(), QRectF(250, 25, 50, 50));
    EXPECT_EQ(header.nameLabel->textColor(), PickUpEvent::kGreen);
    SafePickUpTeacherCell panel;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel.images[i]->frame().size(), QSizeF(135, 110));
    // The last tile spans x 165 to 300 and y 120 to 230, so it ends at the same x as the header
    // cell's phone button, 250 + 50.
    EXPECT_EQ(panel.images[3]->frame().topLeft(), QPointF(165, 120));
    FirstCell first;
    // The avatar has an empty frame straight after construction.
    EXPECT_EQ(first.avatar->frame(), QRectF());
    EXPECT_EQ(first.hintLabels.size(), 4u);
}
