// Reading leave notes and their times as the server writes them.
#include "pickup/LeaveNoteRecord.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Checks how one leave note, and the envelope a list of notes comes in, are turned into the texts
// and values the app works with. Record tests parse a JSON literal through leaveRecordOf and pass
// the map to the LeaveNoteRecord readers; the envelope test hands raw bytes to
// LeaveNotesReply::read. The cases are tables walked by one loop, and the tests share no state.
// JSON that does not parse to an object would give leaveRecordOf an empty map, not an error.
QVariantMap leaveRecordOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).toVariant().toMap();
}

} // namespace

TEST(LeaveNoteRecord, OnlyATrailingFractionOfSecondsIsRemoved)
{
    // The dot in "v1.0 note" stays because text follows its digits: only a dot with digits up to
    // the very end is cut.
    const struct {
        QString server;
        QString shown;
    } cases[] = {
        {QStringLiteral("2015-03-09 00:00:00.0"), QStringLiteral("2015-03-09 00:00:00")},
        {QStringLiteral("2015-03-09 23:59:59.999"), QStringLiteral("2015-03-09 23:59:59")},
        // A fraction starting with ".0" must not lose only those two characters.
        {QStringLiteral("2015-03-09 10:00:00.05"), QStringLiteral("2015-03-09 10:00:00")},
        {QStringLiteral("2015-03-09 10:00:00"), QStringLiteral("2015-03-09 10:00:00")},
        {QStringLiteral("2015-10-09 10:00:00"), QStringLiteral("2015-10-09 10:00:00")},
        {QStringLiteral("v1.0 note"), QStringLiteral("v1.0 note")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaveNoteRecord::withoutFraction(c.server), c.shown) << c.server.toStdString();
}

TEST(LeaveNoteRecord, ADayBecomesItsFirstAndLastMoment)
{
    EXPECT_EQ(LeaveNoteRecord::dayStart(QStringLiteral("2015-03-02")), QStringLiteral("2015-03-02 00:00:00"));
    EXPECT_EQ(LeaveNoteRecord::dayEnd(QStringLiteral("2015-03-02")), QStringLiteral("2015-03-02 23:59:59"));
}

TEST(LeaveNoteRecord, FieldsThatAreNoTextsShowEmpty)
{
    // One wrong type per field: a number, a null and an array. The start time must not come out as
    // "20150302", which a plain conversion of the number to text would give.
    const QVariantMap record = leaveRecordOf(
        R"({"pkid":7,"startTime":20150302,"endTime":null,"leaveContent":["发烧"],"other":"x"})");
    EXPECT_EQ(LeaveNoteRecord::startTime(record), QStringLiteral(""));
    EXPECT_EQ(LeaveNoteRecord::endTime(record), QStringLiteral(""));
    EXPECT_EQ(LeaveNoteRecord::leaveContent(record), QStringLiteral(""));
    EXPECT_EQ(LeaveNoteRecord::leaveContent({}), QStringLiteral(""));

    const QVariantMap good = leaveRecordOf(
        R"({"startTime":"2015-03-02 00:00:00.0","endTime":"2015-03-03 23:59:59.0","leaveContent":"发烧"})");
    // Both times lose their ".0" before they are joined with "--".
    EXPECT_EQ(LeaveNoteRecord::rangeText(LeaveNoteRecord::startTime(good), LeaveNoteRecord::endTime(good)),
              QStringLiteral("2015-03-02 00:00:00--2015-03-03 23:59:59"));
}

TEST(LeaveNoteRecord, AnIdOfAnyTypeGoesBackAsItsText)
{
    // The id is sent back in later requests, so its text must match the server's value.
    // 12345678901234 does not fit in 32 bits and must keep all its digits; arrays and objects
    // become JSON without spaces.
    const struct {
        const char *json;
        QString text;
    } cases[] = {
        {R"({"pkid":"A-17"})", QStringLiteral("A-17")},
        {R"({"pkid":90004})", QStringLiteral("90004")},
        {R"({"pkid":12345678901234})", QStringLiteral("12345678901234")},
        {R"({"pkid":2.5})", QStringLiteral("2.5")},
        {R"({"pkid":true})", QStringLiteral("true")},
        {R"({"pkid":[1,"a"]})", QStringLiteral("[1,\"a\"]")},
        {R"({"pkid":{"id":1}})", QStringLiteral("{\"id\":1}")},
        {R"({"pkid":null})", QStringLiteral("")},
        {R"({})", QStringLiteral("")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaveNoteRecord::idText(leaveRecordOf(c.json).value(QStringLiteral("pkid"))), c.text) << c.json;
}

TEST(LeaveNotesReply, ReadsTheEnvelopeOfAnyBytes)
{
    // A code sent as the text "200" counts like the number, while "abc" reads as 0. A result that
    // is not an array leaves an accepted reply without a list. Text after the closing brace spoils
    // the whole body, so even its code 200 is not read.
    const struct {
        QByteArray body;
        bool object;
        bool accepted;
        qint64 code;
        QString message;
        int notes;  // -1: no array
    } cases[] = {
        {R"({"code":200,"msg":"ok","result":[{"pkid":1}]})", true, true, 200, QStringLiteral("ok"), 1},
        {R"({"code":"200","result":[]})", true, true, 200, QStringLiteral(""), 0},
        {R"({"code":200,"msg":null,"result":"none"})", true, true, 200, QStringLiteral(""), -1},
        {R"({"code":500,"msg":"无权操作该学生"})", true, false, 500, QStringLiteral("无权操作该学生"), -1},
        {R"({"code":"abc","msg":12})", true, false, 0, QStringLiteral("12"), -1},
        {R"({"code":200,"result":[]} trailing)", false, false, 0, QString(), -1},
        {R"([{"code":200}])", false, false, 0, QString(), -1},
        {"<html>502</html>", false, false, 0, QString(), -1},
        {"", false, false, 0, QString(), -1},
        {QByteArray("\xff\xfe{\"code\":200}", 14), false, false, 0, QString(), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const LeaveNotesReply reply = LeaveNotesReply::read(c.body);
        EXPECT_EQ(reply.isObject, c.object);
        EXPECT_EQ(reply.accepted(), c.accepted);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.message, c.message);
        // QString compares a null text equal to an empty one, so the line above cannot tell them
        // apart. Null means the body was no JSON object; an object without a msg gives a text that
        // is not null.
        EXPECT_EQ(reply.message.isNull(), c.message.isNull());
        // An absent list and an empty one both have size 0 below; only has_value() separates -1
        // from 0 notes.
        EXPECT_EQ(reply.result.has_value(), c.notes >= 0);
        EXPECT_EQ(reply.result.value_or(QVariantList()).size(), qMax(0, c.notes));
    }
}
