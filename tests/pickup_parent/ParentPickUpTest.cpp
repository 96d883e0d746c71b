/*
 * Drives the parent's pick-up screen against a fake server and checks what it sends and shows. The
 * fixture logs a parent in, pins the application clock and registers handlers that answer the two
 * SOAP operations from a shared script, looked up by the babyId in the request. A test changes
 * that script, opens the screen or fires a trigger, waits until the reply has reached listArray or
 * dataArray, then reads labels, frames and recorded requests. Replies arrive asynchronously, so
 * each new answer must be scripted before the fetch that should receive it. SetUp scripts only
 * STU7; another child is refused until a test gives it answers.
 */
#include "app_account/AccountScreenFixture.h"
#include "support/HugeMessages.h"

#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "pickup/AddRecognizePersonViewController.h"
#include "pickup/CustmoasButton.h"
#include "pickup/HeaderCell.h"
#include "pickup/ParentsSafePickCell.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/RecognizeImagesCell.h"
#include "pickup/UpdataStudentHeaderViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomImageView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using platform::ProgressHUD;
using platform::TouchSimulator;
using Children = QList<QPair<QString, QString>>;

namespace {

// Builds one event of a day reply. The types "001" to "004" show as 早上入园, 早上离园, 下午入园 and 下午离园. The
// tests pass state "0" for an event without a time and "2" for a leave.
QJsonObject parentEvent(const char *type, const QString &time, const char *state = "1")
{
    return {{"name", "李小宝"}, {"headPhoto", ""}, {"attendanceInformation", type}, {"pickUpTime", time},
            {"isCreditCard", state}, {"photosSmallUrl", ""}, {"photosBigUrl", ""}};
}

// The index is visible in both the id and the name, so a test can tell which person a tile stands
// for: i = 1 gives pkid 5001, the id the delete test expects, and i = 29 gives 接送人29, the last
// tile of a full grid.
QJsonObject parentPerson(int i)
{
    return {{"pkid", QString::number(5000 + i)}, {"name", QStringLiteral("接送人%1").arg(i)}, {"smallPhotoUrl", ""}, {"bigPhotoUrl", ""}};
}

QByteArray parentJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The fixture keeps the scripted answers in an object shared with the server handlers, and the
// screen under test in a guarded pointer. Tests change answers through setDay and setPersons, and
// count or fetch recorded requests with callsFor and lastFor.
class ParentPickUpTest : public AccountScreenFixture {
protected:
    // What the two operations answer, per child; tests change them.
    struct Script {
        // Held for each access to the maps below, because a handler may read them while a test is
        // changing the answers.
        std::mutex lock;
        QMap<QString, QByteArray> days;     // babyId -> safelyShuttleParent result JSON
        QMap<QString, QByteArray> persons;  // babyId -> getIdentification result JSON
        // A child listed here has the replies of both operations held until its gate is opened; a
        // child not listed is answered at once.
        QMap<QString, testsupport::ReplyGate> gates; // babyId -> what holds its replies back
    };
    // Shared ownership lets the handlers keep their own reference, so the script lives as long as
    // any handler that reads it.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    // Turns null when the controller is destroyed, which loaded() checks before it touches the
    // screen.
    QPointer<PickChildrenViewController> screen;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeParent;
        data.oldType = QStringLiteral("20");
        // Two children in one account: row 0 is STU7 and row 1 is STU8. selectedRow and
        // currentClassDict below must name the same child, here row 0.
        data.classesArray = {QVariantMap{{"classId", "CLS3"}, {"classRoleId", "STU7"}, {"name", "李小宝"}},
                             QVariantMap{{"classId", "CLS4"}, {"classRoleId", "STU8"}, {"name", "李朵朵"}}};
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
        // The expected dates in this file derive from this moment: the first request carries
        // 2015-03-09 14:07:52 and the date label reads 2015-3-9. It has to be set before a screen
        // is created.
        const QDateTime at(QDate(2015, 3, 9), QTime(14, 7, 52));
        platform::Application::shared().setClock(
            {[at] { return at; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
        // Two events with a time and two without, so that a full day and its empty slots can be
        // checked in one reply.
        setDay("STU7", {{"result", "success"},
                        {"msg", QJsonArray{parentEvent("001", "2015-03-09 08:05:31"), parentEvent("002", "2015-03-09 11:40:02"),
                                           parentEvent("003", "", "0"), parentEvent("004", "", "0")}}});
        setPersons("STU7", 3);
        const auto held = script;
        for (const char *path : {"/BabySafelyInterface.asmx", "/IdentificationInterface.asmx"}) {
            // Both paths share one handler, which tells the operations apart by the end of the
            // SOAPAction header and not by the path.
            first.on("POST", path, [held](const RecordedRequest &r) {
                const bool day = r.header("SOAPAction").endsWith("safelyShuttleParent");
                const QString body = QString::fromUtf8(r.body);
                // Takes the text between the first <babyId> and the closing tag:
                // "<babyId>STU7</babyId>" gives "STU7". A body without the tag gives an empty
                // string, which has no scripted answer and so is refused.
                const QString babyId = body.section(QStringLiteral("<babyId>"), 1).section(QStringLiteral("</babyId>"), 0, 0);
                const std::lock_guard lock(held->lock);
                // The JSON is chosen when the request arrives, so a reply held by a gate keeps the
                // content it had then, even if the script changes before the gate opens.
                const QByteArray json = (day ? held->days : held->persons).value(babyId, R"({"result":"fail","msg":"无权查看该学生"})");
                const FakeReply reply = soapReply(day ? "safelyShuttleParent" : "getIdentification", json);
                return held->gates.contains(babyId) ? reply.heldBy(held->gates.value(babyId)) : reply;
            });
        }
        first.on("GET", "/babySafely/delBabyIdentification", FakeReply::json(R"({"code":200,"msg":"删除成功"})"));
    }

    void TearDown() override
    {
        // The panel and the clock are shared by the whole process. A test may end with the photo
        // pop-up still open, and neither it nor the pinned time may reach the next test.
        platform::ModalPanel::shared().hide(false);
        platform::Application::shared().setClock(platform::Application::Clock::system());
        AccountScreenFixture::TearDown();
    }

    void setDay(const QString &babyId, const QJsonObject &reply)
    {
        const std::lock_guard lock(script->lock);
        script->days.insert(babyId, parentJson(reply));
    }
    // Replaces the child's whole answer with one child record holding n persons, numbered from 0.
    // With n = 0 the record is still there and its parents array is empty. The head URL points at
    // the fake server, and the face photo test compares against it.
    void setPersons(const QString &babyId, int n)
    {
        QJsonArray persons;
        for (int i = 0; i < n; ++i)
            persons.append(parentPerson(i));
        const QJsonObject child{{"headURL", first.url("/head.png")}, {"name", "李小宝"}, {"className", "大一班"},
                                {"schoolName", "晨光幼儿园"}, {"parents", persons}};
        const std::lock_guard lock(script->lock);
        script->persons.insert(babyId, parentJson({{"result", "success"}, {"msg", QJsonArray{child}}}));
    }

    // Counts requests the server has received, whether or not their replies have arrived or been
    // shown. The whole header is compared, so the namespace prefix must match too.
    int callsFor(const QByteArray &operation) const
    {
        int n = 0;
        for (const RecordedRequest &r : first.requests())
            n += r.header("SOAPAction") == "http://tempuri.org/" + operation;
        return n;
    }
    // Returns a default-constructed request when the operation was never called, so a check on its
    // path or body fails instead of reading a wrong request.
    RecordedRequest lastFor(const QByteArray &operation) const
    {
        RecordedRequest last;
        for (const RecordedRequest &r : first.requests())
            if (r.header("SOAPAction") == "http://tempuri.org/" + operation)
                last = r;
        return last;
    }

    // Returns without waiting for data; call loaded() before reading rows or lists.
    PickChildrenViewController *open()
    {
        screen = new PickChildrenViewController;
        show(screen.data());
        return screen;
    }
    // Waits until both replies are shown.
    bool loaded()
    {
        // Received requests alone are not enough, since a reply may still be on its way. The lists
        // must be filled as well, so a day reply that leaves listArray empty makes this wait run
        // out.
        return testsupport::waitFor([&] {
            return screen && callsFor("safelyShuttleParent") > 0 && callsFor("getIdentification") > 0 &&
                   !screen->listArray.isEmpty() && !screen->dataArray.isEmpty();
        });
    }
    // Events are section 1. The result is null when the table gives no cell there or one of
    // another class, so callers check it before use.
    ParentsSafePickCell *eventRow(int row) const
    {
        return qobject_cast<ParentsSafePickCell *>(screen->tableSection->cellForRow(platform::IndexPath{1, row}));
    }
    // The persons row, scrolled into sight.
    RecognizeImagesCell *personsRow() const
    {
        // The persons are the single row of section 2, below the events. Scrolling and then
        // spinning the event loop lets the table lay the row out before its cell is asked for.
        screen->tableSection->scrollRectToVisible(screen->tableSection->rectForRow(platform::IndexPath{2, 0}), false);
        testsupport::spin();
        return qobject_cast<RecognizeImagesCell *>(screen->tableSection->cellForRow(platform::IndexPath{2, 0}));
    }
    QStringList rowLines() const
    {
        // A row without a cell gives "?", which keeps it apart from a cell that is there with a
        // blank label.
        QStringList lines;
        for (int row = 0; row < 4; ++row)
            lines << (eventRow(row) ? eventRow(row)->timeLabel->text() : QStringLiteral("?"));
        return lines;
    }
};

TEST_F(ParentPickUpTest, TheFirstAppearanceFetchesBothPartsAfterATenthAndShowsTheDay)
{
    // When the screen began to appear, as the screen itself saw it.
    class AppearanceNoted : public PickChildrenViewController {
    public:
        std::chrono::steady_clock::time_point willAppearAt{};

    protected:
        void viewWillAppear(bool animated) override
        {
            // Taken before the base class runs, so it is no later than the start of the screen's
            // own delay and the measured gap cannot come out too short.
            willAppearAt = std::chrono::steady_clock::now();
            PickChildrenViewController::viewWillAppear(animated);
        }
    };
    auto *noted = new AppearanceNoted;
    // The fixture's helpers work on this pointer, so it has to be set here because open() is not
    // used.
    screen = noted;
    show(noted);
    ASSERT_TRUE(loaded());
    // Nothing goes out within a tenth of the screen's appearing: each request reached the
    // server a tenth or more after it, by the two moments as they happened.
    for (const RecordedRequest &r : first.requests()) {
        // The cast drops fractions of a millisecond, so a gap just under the delay fails and is
        // not rounded up to it.
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(r.at - noted->willAppearAt).count(),
                  PickChildrenViewController::kAppearDelayMs)
            << r.header("SOAPAction").toStdString();
    }
    const RecordedRequest day = lastFor("safelyShuttleParent");
    EXPECT_EQ(day.path, "/BabySafelyInterface.asmx");
    // The list comparison fixes the order of the elements as well as their values. The user is the
    // login id and the province joined by "$", and the first fetch sends the exact pinned time,
    // not the end of the day.
    EXPECT_EQ(soapChildren(day.body, QStringLiteral("safelyShuttleParent")),
              (Children{{"userId", "10086$11000000"}, {"babyId", "STU7"}, {"date", "2015-03-09 14:07:52"}, {"type", "20"}}));
    const RecordedRequest persons = lastFor("getIdentification");
    EXPECT_EQ(persons.target, "/IdentificationInterface.asmx?op=getIdentification");
    EXPECT_EQ(soapChildren(persons.body, QStringLiteral("getIdentification")),
              (Children{{"babyId", "STU7"}, {"userId", "10086$11000000"}}));
    // A line is the event's name, two spaces and the time. Events without a time therefore keep
    // the two trailing spaces.
    EXPECT_EQ(rowLines(), (QStringList{QStringLiteral("早上入园  2015-03-09 08:05:31"), QStringLiteral("早上离园  2015-03-09 11:40:02"),
                                       QStringLiteral("下午入园  "), QStringLiteral("下午离园  ")}));
    auto *header = qobject_cast<HeaderCell *>(screen->tableSection->cellForRow(platform::IndexPath{0, 0}));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->nameLabel->text(), QStringLiteral("李小宝"));
    EXPECT_EQ(header->schoolName->text(), QStringLiteral("晨光幼儿园"));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-9"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("parent-pickup"));
}

TEST_F(ParentPickUpTest, ThePersonsGridGrowsByRowsOfThreeAndTheAddTileComesLast)
{
    // With n persons the add tile sits at x = 10 + 100 * (n % 3) and y = 25 + 130 * (n / 3), and
    // the height is 170 + 125 * (n / 3), in whole division. For n = 4 that gives x 110, y 155 and
    // height 295. At n = 3 the add tile alone starts a new row.
    const struct {
        int n;
        qreal height;
        QRectF add;
    } cases[] = {
        {0, 170, QRectF(10, 25, 95, 120)},  {1, 170, QRectF(110, 25, 95, 120)}, {3, 295, QRectF(10, 155, 95, 120)},
        {4, 295, QRectF(110, 155, 95, 120)}, {6, 420, QRectF(10, 285, 95, 120)},
    };
    open();
    ASSERT_TRUE(loaded());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        setPersons("STU7", c.n);
        screen->getRecoginitionPensonDataFromServer();
        // The call above only sends the request, so the new count has to be seen in dataArray
        // before the layout is measured.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return RecognizeChildReply::persons(screen->dataArray).size() == c.n;
        }));
        EXPECT_EQ(screen->heightForRow(*screen->tableSection, platform::IndexPath{2, 0}), c.height);
        RecognizeImagesCell *row = personsRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->addPersonButton->frame(), c.add);
        // Only visible tiles are counted. The first case goes from the three persons of SetUp down
        // to none, so tiles left over from the earlier grid must be hidden or gone.
        int shown = 0;
        for (CustmoasButton *tile : row->pictureImageViews)
            shown += !tile->isHidden();
        EXPECT_EQ(shown, c.n);
    }
}

TEST_F(ParentPickUpTest, ALongPersonsListShowsTheFirstThirtyAndTheScreenStillAnswersATap)
{
    // 31 is the first count over the limit of thirty; 50000 shows that the cost of a long list
    // stays bounded.
    const struct {
        int n;
    } cases[] = {{31}, {50000}};
    open();
    ASSERT_TRUE(loaded());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        setPersons("STU7", c.n);
        // Read after setPersons, so building the large JSON is not charged to the screen.
        // Processor time of this thread is used because waiting and other load on the machine do
        // not count towards it.
        const qreal askedAtCpuMs = testsupport::threadCpuMs();
        screen->getRecoginitionPensonDataFromServer();
        ASSERT_TRUE(testsupport::waitFor([&] {
            return RecognizeChildReply::persons(screen->dataArray).size() == c.n;
        }, std::chrono::milliseconds(60000)));
        // Minutes on the main thread when every person became a tile; a generous bound on its
        // processor time all the same.
        EXPECT_LT(testsupport::threadCpuMs() - askedAtCpuMs, testsupport::cpuBound(30000));
        // Ten rows of three, and the add tile after them.
        EXPECT_EQ(screen->heightForRow(*screen->tableSection, platform::IndexPath{2, 0}), 170 + 10 * 125);
        // The limit applies to the tiles, not to the data: dataArray holds all n persons while the
        // row has thirty tiles, and the add tile's y is 25 + 1300 = 1325.
        RecognizeImagesCell *row = personsRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->addPersonButton->frame(), QRectF(10, 25 + 10 * 130, 95, 120));
        EXPECT_EQ(row->pictureImageViews.size(), 30);
        int shown = 0;
        for (CustmoasButton *tile : row->pictureImageViews)
            shown += !tile->isHidden();
        EXPECT_EQ(shown, 30);
        EXPECT_EQ(row->pictureImageViews.last()->title(), QStringLiteral("接送人29"));


        // A tap on the last tile is answered at once.
        CustmoasButton *last = row->pictureImageViews.last();
        // The tile's frame is relative to its row, and the row is much taller than a screen.
        // Adding the row's origin gives the tile's place in the table, which is what has to be
        // scrolled into view.
        const QRectF rowRect = screen->tableSection->rectForRow(platform::IndexPath{2, 0});
        screen->tableSection->scrollRectToVisible(last->frame().translated(rowRect.topLeft()), false);
        testsupport::spin();
        // The first function makes the tap and the second tells when it has been answered, here by
        // the delete question appearing.
        testsupport::expectAnsweredInTime(testsupport::cpuMsUntilATapIsAnswered(
            [last] { ASSERT_TRUE(testsupport::tapWhenStill([&] { return last; })); },
            [] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
        ASSERT_FALSE(platform::AlertView::visibleAlerts().isEmpty());
        // Cancelling closes the dialog, so the next case cannot take it for the answer to its own
        // tap.
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
        testsupport::spin();
    }
}

TEST_F(ParentPickUpTest, EachTriggerFetchesWhatItShould)
{
    open();
    ASSERT_TRUE(loaded());
    // One way to make the screen fetch, with the exact number of day requests (events) and persons
    // requests (persons) it should cause.
    struct Trigger {
        const char *what;
        std::function<void()> fire;
        int events;
        int persons;
        bool delayed;  // nothing goes out in the same turn
    };
    // The triggers run in this order on one screen, so state left by one, such as the chosen day,
    // is still there for the next.
    const QList<Trigger> triggers = {
        {"day chosen", [&] {
             platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_SafePickUp_DateSelected"), nullptr,
                                                                {{"date", QDateTime(QDate(2015, 3, 2), QTime(0, 0))}});
         }, 1, 0, false},
        {"pull-down", [&] { screen->getChilrenSafePickUpDataFromServer(); }, 1, 0, false},
        {"login succeeded", [&] { platform::NotificationCenter::defaultCenter().post(AppNotifications::RegisterSuccess); }, 1, 1, true},
        {"person added", [&] { platform::NotificationCenter::defaultCenter().post(AddRecognizePersonViewController::kSavedNotification); }, 0, 1, false},
        {"face photo updated", [&] { platform::NotificationCenter::defaultCenter().post(UpdataStudentHeaderViewController::kUpdatedNotification); }, 1, 1, false},
        {"child switched", [&] { platform::NotificationCenter::defaultCenter().post(AppNotifications::ParentsBabySwitched); }, 1, 1, true},
    };
    for (const Trigger &t : triggers) {
        SCOPED_TRACE(t.what);
        // Fetches of the previous trigger must be over before the counts below are taken, or a
        // late request would be charged to the wrong trigger.
        ASSERT_TRUE(testsupport::waitFor([&] { return !ProgressHUD::isVisible() || ProgressHUD::kind() != ProgressHUD::Kind::Busy; }));
        testsupport::waitForRequestsToEnd();
        const int events = callsFor("safelyShuttleParent");
        const int persons = callsFor("getIdentification");
        t.fire();
        // Checked before the event loop turns again, so a request sent directly from the
        // notification would already be counted. For triggers not marked delayed nothing is
        // claimed about this moment.
        if (t.delayed) {
            EXPECT_EQ(callsFor("safelyShuttleParent") + callsFor("getIdentification"), events + persons);
        }
        // The result is deliberately not asserted: if a request is missing, the exact comparisons
        // below report which operation fell short and by how much.
        testsupport::waitFor([&] {
            return callsFor("safelyShuttleParent") >= events + t.events && callsFor("getIdentification") >= persons + t.persons;
        }, std::chrono::milliseconds(3000));
        // Nothing more: what the screen put off has gone out, and every request has ended.
        ASSERT_TRUE(testsupport::waitFor([&] { return screen->deferredFetches() == 0; }));
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(callsFor("safelyShuttleParent") - events, t.events);
        EXPECT_EQ(callsFor("getIdentification") - persons, t.persons);
    }
    // The chosen day: the label without leading zeros, the day string to its last second.
    EXPECT_TRUE(screen->fromHistory);
    // The last day request comes from the child switch. Either the pinned day or the chosen one is
    // accepted, but both must end at 23:59:59.
    EXPECT_TRUE(lastFor("safelyShuttleParent").body.contains("<date>2015-03-09 23:59:59</date>")
                || lastFor("safelyShuttleParent").body.contains("<date>2015-03-02 23:59:59</date>"));
}

TEST_F(ParentPickUpTest, ARefusedDayShowsBlankRowsAndAStaleChildsReplyIsDropped)
{
    open();
    ASSERT_TRUE(loaded());
    setDay("STU7", {{"result", "fail"}, {"msg", "无权查看该学生"}});
    screen->getChilrenSafePickUpDataFromServer();
    EXPECT_TRUE(waitForHud(PickChildrenViewController::kFailureText));
    // Blank strings and not "?", so the four cells are still there and only their text has been
    // cleared.
    EXPECT_EQ(rowLines(), (QStringList{"", "", "", ""}));

    // Fewer than four events leave the rest blank; more show the first four.
    setDay("STU7", {{"result", "success"}, {"msg", QJsonArray{parentEvent("003", "2015-03-09 14:01:00")}}});
    screen->getChilrenSafePickUpDataFromServer();
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray.size() == 1; }));
    // Rows follow the order of the reply and not the type: a lone "003" event takes the first row,
    // although it stood in the third on the full day.
    EXPECT_EQ(rowLines(), (QStringList{QStringLiteral("下午入园  2015-03-09 14:01:00"), "", "", ""}));

    // STU7's replies are held back; the child switches to STU8 meanwhile.
    const testsupport::ReplyGate stale;
    setDay("STU8", {{"result", "success"}, {"msg", QJsonArray{parentEvent("001", "2015-03-09 08:30:00")}}});
    setPersons("STU8", 1);
    {
        // The gate must be in place before the fetch below is sent, since the handler looks it up
        // when the request arrives.
        const std::lock_guard lock(script->lock);
        script->gates.insert("STU7", stale);
    }
    // A time that appears nowhere else, so this reply would be recognisable in the first row if it
    // were shown.
    setDay("STU7", {{"result", "success"}, {"msg", QJsonArray{parentEvent("004", "2015-03-09 17:00:00")}}});
    screen->getChilrenSafePickUpDataFromServer();
    // Only the selected row changes here; the notification is what makes the screen move on to
    // STU8.
    SettingData::sharedSettingData().selectedRow = 1;
    platform::NotificationCenter::defaultCenter().post(AppNotifications::ParentsBabySwitched);
    // The size alone proves nothing, because the list already held one event from the step before.
    // The 08:30 text shows that STU8's reply is the one on display.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray.size() == 1 && rowLines().first().contains("08:30"); }));
    // Opened only after STU8's day is shown, so the old child's reply arrives last, the order in
    // which it could overwrite the new one.
    stale.open();
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(rowLines().first(), QStringLiteral("早上入园  2015-03-09 08:30:00"));
}

TEST_F(ParentPickUpTest, DeletingAPersonAsksFirstAndReloadsTheGrid)
{
    open();
    ASSERT_TRUE(loaded());
    RecognizeImagesCell *row = personsRow();
    ASSERT_NE(row, nullptr);
    CustmoasButton *tile = row->pictureImageViews.at(1);
    const auto deletes = [&] { return callsTo(first, "/babySafely/delBabyIdentification"); };

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tile; }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    // Fires the control's action directly, without a touch, while the first dialog is still open.
    tile->sendActions(platform::Control::Event::TouchUpInside);  // a second tap opens no second dialog
    testsupport::spin();
    EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->message(), QStringLiteral("亲~您确定删除吗？"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(deletes(), 0);

    // Taken before the deletion is confirmed, so a higher count afterwards means that the grid was
    // fetched again.
    const int personsBefore = callsFor("getIdentification");
    // The row and its tile are looked up on each try, because a reload may have replaced the ones
    // found earlier.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return personsRow()->pictureImageViews.at(1); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    ASSERT_TRUE(testsupport::waitFor([&] { return callsFor("getIdentification") > personsBefore; }));
    // The first match is the right one, as the cancelled dialog sent nothing. If there was no such
    // request, the empty result makes the key check below fail.
    const RecordedRequest del = [&] {
        for (const RecordedRequest &r : first.requests())
            if (r.path == "/babySafely/delBabyIdentification")
                return r;
        return RecordedRequest{};
    }();
    QStringList keys;
    for (const auto &item : del.queryItems)
        keys << item.first;
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"identificationId", "provinceCode", "studentId", "timeStamp", "transactionID"}));
    // The tile at index 1 stands for the person with pkid 5000 + 1.
    EXPECT_EQ(del.queryItem("identificationId"), QStringLiteral("5001"));

    // From here the delete is refused and without a message, so the text expected below has to
    // come from the application. The scripted persons never changed, so the grid still has tiles
    // to tap after the reload.
    first.on("GET", "/babySafely/delBabyIdentification", FakeReply::json(R"({"code":500})"));
    ASSERT_TRUE(testsupport::waitFor([&] { return personsRow() && personsRow()->pictureImageViews.size() >= 1; }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return personsRow()->pictureImageViews.at(0); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    EXPECT_TRUE(waitForHud(QStringLiteral("删除失败")));
}

TEST_F(ParentPickUpTest, PhotoTapsOpenOneScreenOrPopUpAfterManyReloads)
{
    open();
    ASSERT_TRUE(loaded());
    // If reloading a row added its tap handler again, a single tap would open several screens.
    // Five reloads bring that out.
    for (int i = 0; i < 5; ++i)
        screen->tableSection->reloadData();
    testsupport::spin();
    auto *header = qobject_cast<HeaderCell *>(screen->tableSection->cellForRow(platform::IndexPath{0, 0}));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return header->userImgV; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    // Waiting a little longer after the first push gives a second one time to show up before the
    // count is checked again.
    testsupport::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(nav->viewControllers().size(), 2);
    auto *face = qobject_cast<UpdataStudentHeaderViewController *>(nav->viewControllers().last());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->userImagVUrl(), first.url("/head.png"));
    nav->popViewController(false);
    testsupport::spin();

    // The photo of an event becomes visible when its row is selected, so the row is selected
    // through the delegate before the photo is tapped.
    screen->didSelectRow(*screen->tableSection, platform::IndexPath{1, 0});
    testsupport::spin();
    ASSERT_NE(eventRow(0), nullptr);
    EXPECT_FALSE(eventRow(0)->imageV->isHidden());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return eventRow(0)->imageV; }));
    EXPECT_TRUE(testsupport::waitFor([] { return platform::ModalPanel::shared().isShowing(); }));
}

// An event's photo pop-up reads the type and the whole pick-up time, date included, and
// shows all of it in its line.
TEST_F(ParentPickUpTest, ThePhotoPopUpShowsTheWholePickUpTime)
{
    open();
    ASSERT_TRUE(loaded());
    // Row 2 is an event without a time, for which the line ends in its two spaces.
    const struct {
        int row;
        const char *line;
    } cases[] = {
        {0, "早上入园  2015-03-09 08:05:31"},
        {1, "早上离园  2015-03-09 11:40:02"},
        {2, "下午入园  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const platform::IndexPath path{1, c.row};
        screen->tableSection->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        ASSERT_NE(eventRow(c.row), nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return eventRow(c.row)->username; }));
        ASSERT_TRUE(testsupport::waitFor([&] { return screen->selectIndex == path; }));
        // Selecting the row brings out its photo, so the row is scrolled to the top again before
        // the photo is tapped.
        screen->tableSection->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        ASSERT_TRUE(eventRow(c.row) && !eventRow(c.row)->imageV->isHidden());
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return eventRow(c.row)->imageV; }));
        ASSERT_TRUE(testsupport::waitFor([] { return platform::ModalPanel::shared().isShowing(); }));
        const auto labels = platform::ModalPanel::shared().contentView()->findChildren<platform::Label *>();
        // The pop-up is expected to hold exactly two labels, and the first child found is the line
        // with type and time. Adding a label in front of it would break this lookup.
        ASSERT_EQ(labels.size(), 2);
        platform::Label *line = labels.first();
        EXPECT_EQ(line->text(), QString::fromUtf8(c.line));
        // A single entry equal to the whole text shows that the line is neither wrapped nor
        // shortened.
        EXPECT_EQ(line->lineTexts(), QStringList{QString::fromUtf8(c.line)});
        if (c.row == 1) {
            testsupport::spin(std::chrono::milliseconds(300));
            platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-parent-photo"));
        }
        // Without this the next case would find the panel already showing and read the labels of
        // the previous event.
        platform::ModalPanel::shared().hide(false);
    }
}

TEST_F(ParentPickUpTest, TheLeaveIconOpensTheNoteAndComingBackShowsTodayAgain)
{
    // The leave carries its period and reason in extra fields that ordinary events do not have,
    // and its pick-up time is empty.
    QJsonObject leave = parentEvent("001", "", "2");
    leave.insert("startTime", "2015-03-09 00:00:00.0");
    leave.insert("endTime", "2015-03-10 23:59:59.0");
    leave.insert("leaveContent", QStringLiteral("发烧在家休息"));
    setDay("STU7", {{"result", "success"}, {"msg", QJsonArray{leave, parentEvent("002", "", "2")}}});
    open();
    ASSERT_TRUE(loaded());

    // A day chosen (its reply has only the leave), then a screen pushed from the tab and left again.
    setDay("STU7", {{"result", "success"}, {"msg", QJsonArray{leave}}});
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_SafePickUp_DateSelected"), nullptr,
                                                       {{"date", QDateTime(QDate(2015, 3, 2), QTime(0, 0))}});
    ASSERT_TRUE(testsupport::waitFor([&] { return lastFor("safelyShuttleParent").body.contains("2015-03-02 23:59:59"); }));
    // The opening day had two events and the chosen day has one, so a size of 1 shows that the new
    // reply has been taken over, not only requested.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray.size() == 1; }));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-2"));

    ASSERT_NE(eventRow(0), nullptr);
    eventRow(0)->phoneButton->sendActions(platform::Control::Event::TouchUpInside);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    // Counted before the pop, so the wait below is met only by a day request that coming back
    // caused.
    const int before = callsFor("safelyShuttleParent");
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return callsFor("safelyShuttleParent") > before; }));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-9"));
    // Coming back asks for the current day up to its last second, unlike the very first fetch,
    // which sends the pinned time of 14:07:52. The chosen 2 March is no longer used.
    EXPECT_TRUE(lastFor("safelyShuttleParent").body.contains("<date>2015-03-09 23:59:59</date>"));
}
