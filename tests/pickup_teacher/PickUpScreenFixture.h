/*
 * Puts the shared clock and settings into a known state for each test and gives the builders and
 * readers for the screen. A reply is built from the inside out: events go into a child, children
 * into an array, and dayReply wraps the array as a SOAP answer. open() registers that answer and
 * shows the screen. The row helpers use the screen pointer without checking it, so open() has to
 * come before them.
 */
#pragma once

// The teacher's pick-up screen at the root of a window, every server on loopback fakes,
// the clock pinned to 9 March 2015 14:07:52 and a teacher of class C1 logged in. Replies
// of "safelyShuttleTeacher" are built from child records.

#include "app_account/AccountScreenFixture.h"
#include "widgets/CustomImageView.h"
#include "platform/ui/RefreshHeader.h"

#include "pickup/ChildPickUpRecord.h"
#include "pickup/SafePickUpViewController.h"
#include "pickup/TeacherSafePickCell.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class PickUpScreenFixture : public AccountScreenFixture {
protected:
    static inline const QByteArray kPath = "/BabySafelyInterface.asmx";
    static inline const QDateTime kNow{QDate(2015, 3, 9), QTime(14, 7, 52)};

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        const QDateTime now = kNow;
        // The three functions give the date and time, a counter fixed at 0 and the time zone id.
        // None of them moves on, so texts made from the clock are the same in each run.
        platform::Application::shared().setClock(
            {[now] { return now; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
        SettingData &data = SettingData::sharedSettingData();
        data.userId = QStringLiteral("10086$11000000");
        data.provinceCode = QStringLiteral("11000000");
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.systemUserRole = 0;
        // Two classes, so that a test can switch from one to the other. The selected row and the
        // current class record describe the same choice and have to be changed together.
        data.classesArray = {QVariantMap{{QStringLiteral("classId"), QStringLiteral("C1")}},
                             QVariantMap{{QStringLiteral("classId"), QStringLiteral("C2")}}};
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
    }

    void TearDown() override
    {
        // The modal panel and the clock are shared by the whole process. What is left showing or
        // pinned here would carry over into the next test.
        platform::ModalPanel::shared().hide(false);
        platform::Application::shared().setClock(platform::Application::Clock::system());
        AccountScreenFixture::TearDown();
    }

    // Fields that are not passed are sent as empty strings, not left out. The leave fields start
    // empty and are filled in by onLeave().
    static QJsonObject event(const char *type, const char *state, const QString &time = {},
                             const QString &small = {}, const QString &big = {})
    {
        return {{QStringLiteral("attendanceInformation"), QString::fromLatin1(type)},
                {QStringLiteral("isCreditCard"), QString::fromLatin1(state)},
                {QStringLiteral("pickUpTime"), time},
                {QStringLiteral("photosSmallUrl"), small},
                {QStringLiteral("photosBigUrl"), big},
                {QStringLiteral("startTime"), QString()},
                {QStringLiteral("endTime"), QString()},
                {QStringLiteral("leaveContent"), QString()}};
    }

    // A child whose four events are punched in the morning, not in the afternoon.
    static QJsonObject child(const QString &name)
    {
        return {{QStringLiteral("name"), name},
                {QStringLiteral("headPhoto"), QString()},
                {QStringLiteral("attendanceInformationList"),
                 QJsonArray{event("001", "1", QStringLiteral("2015-03-09 08:05:31")),
                            event("002", "1", QStringLiteral("2015-03-09 11:30:02")), event("003", "0"),
                            event("004", "0")}}};
    }

    // All four events carry the same note, from the start of 9 March to the end of 10 March, which
    // includes the pinned clock. insert() replaces the empty values that event() has put under the
    // same keys. Unlike child(), the record has no headPhoto key.
    static QJsonObject onLeave(const QString &name)
    {
        QJsonArray events;
        for (const char *type : {"001", "002", "003", "004"}) {
            QJsonObject e = event(type, "2");
            e.insert(QStringLiteral("startTime"), QStringLiteral("2015-03-09 00:00:00.0"));
            e.insert(QStringLiteral("endTime"), QStringLiteral("2015-03-10 23:59:59.0"));
            e.insert(QStringLiteral("leaveContent"), QStringLiteral("发烧在家休息"));
            events.append(e);
        }
        return {{QStringLiteral("name"), name}, {QStringLiteral("attendanceInformationList"), events}};
    }

    static QJsonArray names(const QStringList &list)
    {
        QJsonArray out;
        for (const QString &name : list)
            out.append(child(name));
        return out;
    }

    // msg takes any JSON value, so the same builder serves a list of children and a refusal with a
    // text, for example with "fail" as the result.
    static testsupport::FakeReply dayReply(const QJsonValue &msg, const char *result = "success")
    {
        return soapReply("safelyShuttleTeacher",
                         QJsonDocument(QJsonObject{{QStringLiteral("result"), QString::fromLatin1(result)},
                                                   {QStringLiteral("msg"), msg}})
                             .toJson(QJsonDocument::Compact));
    }

    // Reads one parameter of a recorded request. A missing field and an empty one both come back
    // as an empty string, so this cannot tell them apart.
    static QString field(const testsupport::RecordedRequest &request, const char *name)
    {
        for (const auto &[key, value] : soapChildren(request.body, QStringLiteral("safelyShuttleTeacher")))
            if (key == QLatin1String(name))
                return value;
        return {};
    }

    SafePickUpViewController *open(const testsupport::FakeReply &reply)
    {
        // The answer has to be registered before the screen is shown, because showing it can send
        // the request at once.
        first.on("POST", kPath, reply);
        screen = show(new SafePickUpViewController);
        return screen;
    }

    // The names of the rows, section by section: "a:alice b:..." .
    QStringList shownRows() const
    {
        // The row counts come from the table, the keys and names from the screen's data, so the
        // result covers both. A row looks like "#:3号". value(s) gives an empty key if the table
        // has more sections than there are keys.
        QStringList out;
        platform::TableView *table = screen->tableSection;
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRows(s); ++r)
                out.append(screen->sections.allKeys.value(s) + QLatin1Char(':')
                           + ChildPickUpRecord::name(screen->childAt({s, r})));
        return out;
    }

    // Compares the full list, so order, sections and number of rows all have to match. Returns
    // false if that does not happen in time.
    bool waitForRows(const QStringList &rows) const
    {
        return testsupport::waitFor([&] { return shownRows() == rows; });
    }

    // Gives null when the table returns no cell for the row or one of another type, so callers
    // have to check the result.
    TeacherSafePickCell *cell(const platform::IndexPath &path) const
    {
        return qobject_cast<TeacherSafePickCell *>(screen->tableSection->cellForRow(path));
    }

    // A tap on the row's name, as a person taps a row.
    bool tapRow(const platform::IndexPath &path) const
    {
        // Scrolling can change which cells exist, so the cell is fetched after the scroll and a
        // turn of the event loop. The result is false if there is no cell or the tap is not taken.
        screen->tableSection->scrollToRow(path, platform::TableView::ScrollPosition::None, false);
        testsupport::spin();
        TeacherSafePickCell *row = cell(path);
        return row && platform::TouchSimulator::tap(row->username);
    }

    // Does not own the screen, and turns null when the screen is deleted.
    QPointer<SafePickUpViewController> screen;
};
