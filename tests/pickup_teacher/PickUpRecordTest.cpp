/*
 * Checks the code that turns a pick-up reply into what a teacher reads, without a window or a
 * server. Small builders make event maps, child records and SOAP bodies, and the tests pass them
 * to the reading, grouping and formatting functions and compare the returned values. The larger
 * tests run a table of cases and name the current one with SCOPED_TRACE, so a failure in the loop
 * can be told from its neighbours. The tests share no state and can run in any order.
 */
#include "pickup/ChildPickUpRecord.h"
#include "pickup/PickUpEvent.h"
#include "pickup/SafePickUpSections.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The state is a QVariant so that cases can pass text, a number or an invalid value, the forms the
// reading code has to tell apart. Type and time go through fromLatin1 and so have to be plain
// ASCII.
QVariantMap pickUpTestEvent(const char *type, const QVariant &state, const char *time = "")
{
    return {{QStringLiteral("attendanceInformation"), QString::fromLatin1(type)},
            {QStringLiteral("isCreditCard"), state},
            {QStringLiteral("pickUpTime"), QString::fromLatin1(time)}};
}

QVariantMap pickUpTestChild(const QString &name)
{
    return {{QStringLiteral("name"), name}};
}

// Wraps JSON as the escaped text of a SOAP reply. The ampersand has to be replaced first: the
// other way round, "<" would become "&lt;" and then "&amp;lt;", and the reader would get "&lt;"
// back instead of "<".
QByteArray pickUpTestEnvelope(const QByteArray &json)
{
    QByteArray text = json;
    text.replace('&', "&amp;").replace('<', "&lt;");
    return testsupport::soapReplyBody("safelyShuttleTeacher", text);
}

} // namespace

TEST(PickUpSectionsTest, NamesGoUnderTheirInitialAndKeysSortAsPlainStrings)
{
    struct Case {
        QString name;
        QString key;
    };
    // The order of the cases matters, because the names are appended to the children in this order
    // and the checks below rely on it. "g…" stands before "Gary", for example, so Gary is the
    // second row of its section.
    const Case cases[] = {
        {QStringLiteral("Zhang"), QStringLiteral("z")},
        {QStringLiteral("王小明"), QStringLiteral("w")},
        {QStringLiteral("3号"), QStringLiteral("#")},
        {QString(), QString()},
        {QStringLiteral("alice"), QStringLiteral("a")},
        {QStringLiteral("g…"), QStringLiteral("g")},
        {QStringLiteral("Gary"), QStringLiteral("g")},
        {QString(QChar(0x3400)) + QStringLiteral("明"), QStringLiteral("#")},  // CJK Extension A
        {QStringLiteral("😀乐"), QStringLiteral("#")},
        {QStringLiteral("陈"), QStringLiteral("c")},
        {QStringLiteral("Élodie"), QStringLiteral("#")},
    };
    QVariantList children;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SafePickUpSections::keyOf(c.name), c.key);
        children.append(pickUpTestChild(c.name));
    }
    // A record without any name at all is left out too.
    children.append(QVariantMap{{QStringLiteral("headPhoto"), QStringLiteral("x")}});

    const SafePickUpSections sections = SafePickUpSections::group(children);
    // The ten non-empty names fall into six sections: four under "#", two under "g" and one each
    // under "a", "c", "w" and "z". The name with an empty key opens no section. "#" comes first
    // because its character code is lower than that of the letters.
    EXPECT_EQ(sections.allKeys, (QStringList{"#", "a", "c", "g", "w", "z"}));
    QStringList hash;
    for (const QVariant &child : sections.seperateDict.value(QStringLiteral("#")))
        hash.append(ChildPickUpRecord::name(child.toMap()));
    // Reply order inside a section.
    EXPECT_EQ(hash, (QStringList{QStringLiteral("3号"), QString(QChar(0x3400)) + QStringLiteral("明"),
                                 QStringLiteral("😀乐"), QStringLiteral("Élodie")}));
    // Index 3 is "g" in the order #, a, c, g, w, z. Index 9 lies past the last section and has to
    // count zero rows rather than fail.
    EXPECT_EQ(sections.rowCount(3), 2);
    EXPECT_EQ(ChildPickUpRecord::name(sections.children(3).at(1).toMap()), QStringLiteral("Gary"));
    EXPECT_EQ(sections.rowCount(9), 0);

    // The index bar: "a" to "z"; a letter without a section jumps to the first.
    EXPECT_EQ(SafePickUpSections::indexTitles().size(), 26);
    // The bar has no title for "#". That section is still reached through letters without a
    // section: "b" below gives 0, and section 0 is "#" here.
    EXPECT_EQ(SafePickUpSections::indexTitles().constFirst(), QStringLiteral("a"));
    EXPECT_EQ(sections.sectionForIndexTitle(QStringLiteral("w")), 4);
    EXPECT_EQ(sections.sectionForIndexTitle(QStringLiteral("b")), 0);
}

TEST(PickUpEventTest, TypesStatesAndTimesReadAsBothScreensShowThem)
{
    struct Case {
        const char *type;
        QVariant state;
        const char *time;
        const char *line;
        const char *stateText;
        QColor color;
        const char *icon;
        const char *popupText;
    };
    const QColor red(255, 0, 0);
    // The expected line is the type's text, two spaces and the shortened time, so an event without
    // a time ends in the two spaces. "01" and "1" show that a type has to match in full to be
    // known. For the state, text "1" and number 1 are punched and "0" is not punched, while "2",
    // an invalid value and " 1" with its space all read as leave. The popup has no text of its own
    // for leave: it shows the same words as for an event not punched.
    const Case cases[] = {
        {"001", QStringLiteral("1"), "2015-03-09 08:05:31", "早上入园  08:05", "已打卡", PickUpEvent::kGreen,
         "sign_icon.png", "已打卡"},
        {"002", QStringLiteral("0"), "", "早上离园  ", "未打卡", red, "nosign_icon.png", "未打卡"},
        {"003", QStringLiteral("2"), "", "下午入园  ", "已请假", red, "leave.png", "未打卡"},
        {"004", 1, "2015-03-09 17:40:00", "下午离园  17:40", "已打卡", PickUpEvent::kGreen, "sign_icon.png", "已打卡"},
        {"005", QStringLiteral("1"), "2015-03-09 0805", "未知  0805", "已打卡", PickUpEvent::kGreen, "sign_icon.png",
         "已打卡"},
        {"01", QVariant(), "8:5", "未知  8:5", "已请假", red, "leave.png", "未打卡"},
        {"1", QStringLiteral(" 1"), "09:10:11", "未知  09:10", "已请假", red, "leave.png", "未打卡"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.line);
        // The source strings hold Chinese text as UTF-8, hence fromUtf8 for the expected texts
        // below, while the types, times and icon names are ASCII.
        const QVariantMap event = pickUpTestEvent(c.type, c.state, c.time);
        EXPECT_EQ(PickUpEvent::eventLine(event), QString::fromUtf8(c.line));
        EXPECT_EQ(PickUpEvent::stateText(event), QString::fromUtf8(c.stateText));
        EXPECT_EQ(PickUpEvent::stateColor(event), c.color);
        EXPECT_EQ(PickUpEvent::rowIcon(event), QString::fromLatin1(c.icon));
        EXPECT_EQ(PickUpEvent::popupStateText(event), QString::fromUtf8(c.popupText));
    }
    // No text at all and a date with nothing after its space both give an empty time, not the
    // date.
    EXPECT_EQ(PickUpEvent::timeStrFromString(QString()), QString());
    EXPECT_EQ(PickUpEvent::timeStrFromString(QStringLiteral("2015-03-09 ")), QString());
}

TEST(PickUpEventTest, TheSummaryIsTheLatestPunchedEventElseTheFirst)
{
    // Numbers the types by position, 001, 002 and so on, so the type of the returned event tells
    // which position was picked. The pattern "00%1" gives three digits for up to nine events.
    const auto events = [](std::initializer_list<QVariant> states) {
        QVariantList out;
        int n = 1;
        for (const QVariant &state : states)
            out.append(pickUpTestEvent(QStringLiteral("00%1").arg(n++).toLatin1().constData(), state));
        return out;
    };
    struct Case {
        const char *name;
        QVariantList events;
        const char *type;  // nullptr: no summary
    };
    // With states 1, 0, 1, 0 the third event wins over the first, as it is the later punched one.
    // If none is punched the first is taken, even when it is on leave. In the mixed case the
    // answer 003 shows that the text "01" counts as punched here; otherwise the number 1 in first
    // place would have given 001.
    const Case cases[] = {
        {"none punched", events({QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}), "001"},
        {"first and third", events({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}), "003"},
        {"all", events({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}), "004"},
        {"number and padded text", events({1, QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("0")}), "003"},
        {"two events", events({QStringLiteral("0"), QStringLiteral("0")}), "001"},
        {"no events", {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = PickUpEvent::summaryEvent(c.events);
        // Has to be an ASSERT: the summary is dereferenced below, which is not allowed for an
        // empty optional.
        ASSERT_EQ(summary.has_value(), c.type != nullptr);
        if (c.type) {
            EXPECT_EQ(PickUpEvent::text(*summary, QStringLiteral("attendanceInformation")), QString::fromLatin1(c.type));
        }
    }
    // Two events have the indexes 0 and 1, so 2 is the first index without an event.
    EXPECT_FALSE(PickUpEvent::eventAt(events({QStringLiteral("1"), QStringLiteral("1")}), 2));
    EXPECT_TRUE(PickUpEvent::eventAt(events({QStringLiteral("1"), QStringLiteral("1")}), 1));
}

TEST(PickUpEventTest, TheLabelAndDayStringOfADay)
{
    // The label drops leading zeros (2015-3-9) while the day string keeps them (2015-03-09). The
    // flag picks the time: false takes the time of day from the given clock, true takes the last
    // second of the day whatever the clock says.
    const QDateTime now(QDate(2015, 3, 9), QTime(14, 7, 52));
    EXPECT_EQ(PickUpEvent::dateLabelText(QDate(2015, 3, 9)), QStringLiteral("2015-3-9"));
    EXPECT_EQ(PickUpEvent::dateLabelText(QDate(2015, 11, 30)), QStringLiteral("2015-11-30"));
    EXPECT_EQ(PickUpEvent::dayString(QDate(2015, 3, 9), false, now), QStringLiteral("2015-03-09 14:07:52"));
    EXPECT_EQ(PickUpEvent::dayString(QDate(2015, 3, 1), true, now), QStringLiteral("2015-03-01 23:59:59"));
}

TEST(SafePickUpReplyTest, RepliesReadAsLoadedRefusedOrUnreadable)
{
    using Kind = SafePickUpReply::Kind;
    struct Case {
        const char *name;
        QByteArray body;
        Kind kind;
        int children;
    };
    // The event list holds an event, a bare string and an empty object. The string is dropped and
    // the empty object still counts as an event, which is why two events are expected at the end
    // of this test.
    const QByteArray child = R"({"name":"王小明","attendanceInformationList":[{"isCreditCard":1},"x",{}]})";
    // A reply whose result is "success" is Loaded even when its msg is no array; it then has no
    // children. An object with some other result, or with msg but no result, is Refused, whereas
    // "{}" is Unreadable. Entries of msg that are not objects are dropped: 1, "a", null and one
    // child give one child. The truncated case keeps the first 120 bytes of the body.
    const Case cases[] = {
        {"two children", pickUpTestEnvelope(R"({"result":"success","msg":[)" + child + "," + child + "]}"), Kind::Loaded, 2},
        {"empty day", pickUpTestEnvelope(R"({"result":"success","msg":[]})"), Kind::Loaded, 0},
        {"msg not an array", pickUpTestEnvelope(R"({"result":"success","msg":"无数据"})"), Kind::Loaded, 0},
        {"a child that is not an object", pickUpTestEnvelope(R"({"result":"success","msg":[1,"a",null,)" + child + "]}"),
         Kind::Loaded, 1},
        {"refused", pickUpTestEnvelope(R"({"result":"fail","msg":"班级不存在"})"), Kind::Refused, 0},
        {"result missing", pickUpTestEnvelope(R"({"msg":[]})"), Kind::Refused, 0},
        {"empty object", pickUpTestEnvelope("{}"), Kind::Unreadable, 0},
        {"array", pickUpTestEnvelope("[]"), Kind::Unreadable, 0},
        {"not JSON", pickUpTestEnvelope("{result"), Kind::Unreadable, 0},
        {"html page", "<html><body>Server Error</body></html>", Kind::Unreadable, 0},
        {"truncated", pickUpTestEnvelope(R"({"result":"success","msg":[]})").left(120), Kind::Unreadable, 0},
        {"empty body", QByteArray(), Kind::Unreadable, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SafePickUpReply reply = SafePickUpReply::read(c.body);
        EXPECT_EQ(reply.kind, c.kind);
        // Refused and Unreadable replies are held to an empty child list too, so a caller that
        // goes straight to the children finds none.
        EXPECT_EQ(reply.children.size(), c.children);
    }
    // Events that are not objects are skipped; numbers read as their text.
    const SafePickUpReply reply = SafePickUpReply::read(pickUpTestEnvelope(R"({"result":"success","msg":[)" + child + "]}"));
    const QVariantList events = ChildPickUpRecord::events(reply.children.at(0).toMap());
    // Stops here on a wrong count, because at(0) below must not be called on an empty list.
    ASSERT_EQ(events.size(), 2);
    // The JSON holds the number 1 without quotes. It has to come back as the text "1", and the
    // state text has to treat it as punched.
    EXPECT_EQ(PickUpEvent::text(events.at(0).toMap(), QStringLiteral("isCreditCard")), QStringLiteral("1"));
    EXPECT_EQ(PickUpEvent::stateText(events.at(0).toMap()), QStringLiteral("已打卡"));
}
