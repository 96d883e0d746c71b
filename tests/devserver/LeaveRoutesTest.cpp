// The devserver's leave notes: the seed, the range query, and the refusals the app meets.
#include "DevServerFixture.h"

#include "tools/devserver/LeaveStore.h"

#include <QJsonArray>

namespace {

const QString kLeaveJson = QStringLiteral("JSON");

// The times are built from whole days: the letters yyyy, MM and dd are filled in, and the digits
// and colons are copied as they stand. A range of one day, from and to both 2030-06-03, therefore
// runs from 00:00:00 to 23:59:59 of that day.
httplib::Params leaveListParams(const std::string &user, const std::string &child, const QDate &from, const QDate &to)
{
    return {{"provinceCode", "11000000"},
            {"studentId", child},
            {"userId", user},
            {"beginTime", from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString()},
            {"stopTime", to.toString(QStringLiteral("yyyy-MM-dd 23:59:59")).toStdString()}};
}

// Begin and stop are taken as ready text, unlike the dates of the list form, so a caller can send
// a range that ends before it begins.
httplib::Params leaveAddParams(const std::string &user, const std::string &child, const std::string &begin,
                               const std::string &stop)
{
    return {{"provinceCode", "11000000"}, {"classId", "61001"}, {"studentId", child}, {"userId", user},
            {"content", "去医院复查"},  {"beginTime", begin},  {"stopTime", stop}};
}

// The contents keep the order of the reply. A reply without a result array gives an empty list, so
// a comparison fails instead of crashing.
QStringList leaveContents(const QJsonObject &reply)
{
    QStringList contents;
    for (const QJsonValue &note : reply.value(QStringLiteral("result")).toArray())
        contents << note.toObject().value(QStringLiteral("leaveContent")).toString();
    return contents;
}

} // namespace

TEST_F(DevServerFixture, EachSampleChildHasNotesOverTheLastMonthInTheServersForm)
{
    // Read once, so every range in this test is counted from the same day.
    const QDate today = QDate::currentDate();
    for (const char *child : {"71001", "71002"}) {
        SCOPED_TRACE(child);
        const QJsonObject reply = getJson(kLeaveJson, "/attendances/getAttendanceLeaveList",
                                          leaveListParams("10002$11000000", child, today.addDays(-31), today));
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
        const QJsonArray notes = reply.value(QStringLiteral("result")).toArray();
        // Checked before the loop because a loop over an empty array would check nothing and still
        // pass.
        EXPECT_GE(notes.size(), 4);
        for (const QJsonValue &value : notes) {
            const QJsonObject note = value.toObject();
            EXPECT_TRUE(note.value(QStringLiteral("pkid")).isDouble());
            // Replies end their times in ".0", which the requests leave out.
            EXPECT_TRUE(note.value(QStringLiteral("startTime")).toString().endsWith(QStringLiteral(" 00:00:00.0")));
            EXPECT_TRUE(note.value(QStringLiteral("endTime")).toString().endsWith(QStringLiteral(" 23:59:59.0")));
            EXPECT_FALSE(note.value(QStringLiteral("leaveContent")).toString().isEmpty());
        }
    }
    // Only the notes that overlap the range come back.
    const QJsonObject older = getJson(kLeaveJson, "/attendances/getAttendanceLeaveList",
                                      leaveListParams("10002$11000000", "71001", today.addDays(-400), today.addDays(-300)));
    // The range ends 300 days back, far before the last month that the first query covers.
    EXPECT_TRUE(older.value(QStringLiteral("result")).toArray().isEmpty());
    // This asks the store itself, not the route: the second child must have a note that covers
    // yesterday.
    EXPECT_FALSE(server.leaves().notesOn(QStringLiteral("71002"), today.addDays(-1)).isEmpty());
}

TEST_F(DevServerFixture, LeaveNotesAreAddedChangedAndDeletedByTheChildsParentOnly)
{
    const std::string day = "2030-06-03";
    // The lists below are compared whole, so this day has to be free of seeded notes.
    const QDate june3(2030, 6, 3);
    const QJsonObject added = getJson(kLeaveJson, "/attendances/addAttendanceLeave",
                                      leaveAddParams("10002", "71001", day + " 00:00:00", day + " 23:59:59"));
    EXPECT_EQ(added.value(QStringLiteral("code")).toInt(), 200);
    const QJsonObject listed = getJson(kLeaveJson, "/attendances/getAttendanceLeaveList",
                                       leaveListParams("10002$11000000", "71001", june3, june3));
    // An assertion, because the next step takes the first note of this list and needs one to be
    // there.
    ASSERT_EQ(leaveContents(listed), QStringList{QStringLiteral("去医院复查")});
    // The reply carries pkid as a number, while update and delete take it as text in leaveId.
    const std::string id = QString::number(listed.value(QStringLiteral("result")).toArray().first().toObject()
                                               .value(QStringLiteral("pkid")).toInteger()).toStdString();

    // The same note with its end moved from June 3 to June 4; leaveId tells the route which note
    // to change.
    httplib::Params update = leaveAddParams("10002", "71001", day + " 00:00:00", "2030-06-04 23:59:59");
    update.emplace("leaveId", id);
    EXPECT_EQ(getJson(kLeaveJson, "/attendances/updateAttendanceLeave", update).value(QStringLiteral("code")).toInt(), 200);
    // Only June 4 is asked for. The note did not reach that day before, so finding it shows that
    // the new end was stored.
    EXPECT_EQ(leaveContents(getJson(kLeaveJson, "/attendances/getAttendanceLeaveList",
                                    leaveListParams("10002$11000000", "71001", june3.addDays(1), june3.addDays(1)))),
              QStringList{QStringLiteral("去医院复查")});

    // One request that must be turned down, with the exact message expected; name only labels a
    // failure.
    struct Refusal {
        const char *name;
        std::string path;
        httplib::Params params;
        QString msg;
    };
    httplib::Params reversed = leaveAddParams("10002", "71001", day + " 00:00:00", "2030-06-02 23:59:59");
    httplib::Params otherChild = leaveAddParams("10002", "71003", day + " 00:00:00", day + " 23:59:59");
    // Adding takes the bare user id, 10002, while listing and deleting take the whole one,
    // 10002$11000000. The refusals below send the wrong form to the add and delete routes.
    httplib::Params wholeIdOnAdd = leaveAddParams("10002$11000000", "71001", day + " 00:00:00", day + " 23:59:59");
    // These run while the note still exists, so the delete row names a real id and its refusal
    // cannot be put down to a missing note.
    const Refusal refusals[] = {
        {"stop before begin", "/attendances/addAttendanceLeave", reversed, QStringLiteral("结束时间早于开始时间，请重新输入")},
        {"another parent's child", "/attendances/addAttendanceLeave", otherChild, QStringLiteral("无权操作该学生")},
        {"whole id on add", "/attendances/addAttendanceLeave", wholeIdOnAdd, QStringLiteral("无权操作该学生")},
        {"bare id on delete", "/attendances/delAttendanceLeave",
         {{"studentId", "71001"}, {"userId", "10002"}, {"leaveId", id}}, QStringLiteral("无权操作该学生")},
        {"unknown child on list", "/attendances/getAttendanceLeaveList",
         leaveListParams("10002$11000000", "79999", june3, june3), QStringLiteral("无权操作该学生")},
        {"teacher", "/attendances/getAttendanceLeaveList", leaveListParams("10001$11000000", "71001", june3, june3),
         QStringLiteral("无权操作该学生")},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        const QJsonObject reply = getJson(kLeaveJson, r.path, r.params);
        // A refusal is told by the code inside the JSON reply, and the message tells which rule
        // was broken.
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 500);
        EXPECT_EQ(reply.value(QStringLiteral("msg")).toString(), r.msg);
    }

    // The whole user id, unlike the refused delete above, with the same note id.
    const httplib::Params remove = {{"provinceCode", "11000000"}, {"classId", "61001"}, {"studentId", "71001"},
                                    {"userId", "10002$11000000"}, {"leaveId", id}};
    EXPECT_EQ(getJson(kLeaveJson, "/attendances/delAttendanceLeave", remove).value(QStringLiteral("code")).toInt(), 200);
    // Sending the identical request again must report a missing note, which shows that the first
    // one really removed it.
    EXPECT_EQ(getJson(kLeaveJson, "/attendances/delAttendanceLeave", remove).value(QStringLiteral("msg")).toString(),
              QStringLiteral("假条不存在"));
    // June 3 to June 4 is the full span of the changed note. An empty list also shows that the
    // refused add with the whole id left nothing behind for this child.
    EXPECT_TRUE(leaveContents(getJson(kLeaveJson, "/attendances/getAttendanceLeaveList",
                                      leaveListParams("10002$11000000", "71001", june3, june3.addDays(1))))
                    .isEmpty());
}
