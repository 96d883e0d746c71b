/*
 * Checks the classroom camera list, the lookup of a camera's address and the sample lesson video.
 * A camera id chooses an address on the RESOURCE host, which is either a live stream or an HTML
 * page; the gate page in turn refers to the lesson video. The video test reads raw bytes through
 * range requests, because a player can start early only if the MP4 index comes ahead of the media
 * data. Camera names, ids and their order are fixed expectations about the server's sample data.
 */
#include "DevServerFixture.h"

#include <QJsonArray>

TEST_F(DevServerFixture, TheFirstClassHasOneCameraOfEachKindTheSecondItsClassroomAndTheThirdNone)
{
    // The same expectations run against both JSON hosts, which must give the same cameras.
    for (const QString &service : {QStringLiteral("JSON"), QStringLiteral("JSON2")}) {
        SCOPED_TRACE(service.toStdString());
        const QJsonObject list = getJson(service, "/openClass/getOpenClassList",
                                         {{"UserID", "10001"}, {"RoleID", "3"}, {"ClassID", "61001"}, {"AreaCode", "44000000"}});
        EXPECT_EQ(list.value(QStringLiteral("code")).toInt(), 200);
        const QJsonArray cameras = list.value(QStringLiteral("result")).toArray();
        ASSERT_EQ(cameras.size(), 4);
        QStringList names;
        for (const QJsonValue &camera : cameras)
            names << camera.toObject().value(QStringLiteral("cameraName")).toString();
        // Comparing whole lists fixes the order too, and the lookups by index 2 and 3 below rely
        // on it.
        EXPECT_EQ(names, (QStringList{"教室", "操场", "大门", "走廊"}));
        // Comparing QJsonValue objects checks the kind as well: the type has to be the string "8",
        // and the number 8 would not match.
        EXPECT_EQ(cameras.at(2).toObject().value(QStringLiteral("type")), QJsonValue(QStringLiteral("8")));
        EXPECT_EQ(cameras.at(3).toObject().value(QStringLiteral("deviceId")).toString(),
                  server.baseUrl(QStringLiteral("RESOURCE")) + "/camera/corridor.html");
        // Only the class id is sent from here on, so the list must not depend on the user, role or
        // area fields of the first request.
        const QJsonArray second = getJson(service, "/openClass/getOpenClassList", {{"ClassID", "61002"}})
                                      .value(QStringLiteral("result")).toArray();
        ASSERT_EQ(second.size(), 1);
        EXPECT_EQ(second.first().toObject().value(QStringLiteral("cameraName")).toString(), QStringLiteral("教室"));
        // 小一班 keeps the empty list, where the app says no camera is installed.
        const QJsonObject none = getJson(service, "/openClass/getOpenClassList", {{"ClassID", "62001"}});
        EXPECT_TRUE(none.value(QStringLiteral("result")).toArray().isEmpty());
    }
}

TEST_F(DevServerFixture, CameraAddressesLeadToAStreamOrAPage)
{
    const QString resource = server.baseUrl(QStringLiteral("RESOURCE"));
    // The classrooms of both classes share one stream, while the gate camera leads to a page.
    const struct {
        const char *cameraId;
        QString address;
    } cases[] = {
        {"61001-cam-classroom", resource + "/live/classroom.ts"},
        {"61002-cam-classroom", resource + "/live/classroom.ts"},
        {"61001-cam-gate", resource + "/camera/gate.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cameraId);
        // The type and protocol stay the same for all rows, so the camera id alone has to decide
        // the address.
        const QJsonObject reply = getJson(QStringLiteral("JSON"), "/openClass/getOpenClassVideoUrlV4",
                                          {{"cameraId", c.cameraId}, {"type", "15"}, {"protocolType", "1"}});
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
        EXPECT_EQ(reply.value(QStringLiteral("result")).toArray().at(0).toObject().value(QStringLiteral("videoUrl")).toString(),
                  c.address);
    }
    const QJsonObject unknown = getJson(QStringLiteral("JSON"), "/openClass/getOpenClassVideoUrlV4", {{"cameraId", "nope"}});
    EXPECT_EQ(unknown.value(QStringLiteral("code")).toInt(), 500);
    EXPECT_EQ(unknown.value(QStringLiteral("msg")).toString(), QStringLiteral("摄像头不存在"));

    const auto page = get(QStringLiteral("RESOURCE"), "/camera/gate.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("/video/lesson-01"), std::string::npos);
}

TEST_F(DevServerFixture, TheLessonVideoIsAFaststartMp4ServedInParts)
{
    httplib::Client resource = client(QStringLiteral("RESOURCE"));
    // Both ends of a byte range are inclusive, so 0-63 asks for 64 bytes, and a server that
    // honours it answers 206 instead of 200.
    const auto head = resource.Get("/video/lesson-01", {{"Range", "bytes=0-63"}});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 206);
    ASSERT_EQ(head->body.size(), 64u);
    // "ftyp" first, the index ("moov") before the media data.
    EXPECT_EQ(head->body.substr(4, 4), "ftyp");
    // The full size stands after the slash: "bytes 0-63/3000000" gives 3000000. Without the header
    // the text is empty and converts to 0, which fails the size check.
    const auto range = head->get_header_value("Content-Range");
    const qint64 total = QString::fromStdString(range.substr(range.find('/') + 1)).toLongLong();
    EXPECT_GT(total, 2500000);
    const auto start = resource.Get("/video/lesson-01", {{"Range", "bytes=0-65535"}});
    ASSERT_TRUE(start);
    // The media data may begin beyond these first 64 KB and then is not found, which is fine. The
    // index has to be found, and ahead of the media data if both are present.
    const size_t moov = start->body.find("moov"), mdat = start->body.find("mdat");
    EXPECT_NE(moov, std::string::npos);
    EXPECT_TRUE(mdat == std::string::npos || moov < mdat);
    // A lesson's length: the movie header's duration over its time scale.
    const size_t header = start->body.find("mvhd");
    ASSERT_NE(header, std::string::npos);
    // MP4 numbers are big-endian. Reading through unsigned char keeps bytes from 0x80 up from
    // being sign-extended before the shift.
    const auto word = [&](size_t at) {
        const auto *b = reinterpret_cast<const unsigned char *>(start->body.data() + at);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    };
    // Offsets count from the "mvhd" tag: version at 4, time scale at 16, duration at 20. Version 1
    // has 64-bit times, which would move the last two, so it stops the test.
    ASSERT_EQ(start->body[header + 4], 0);   // version 0: 32-bit times
    // Dividing gives whole seconds: a duration of 150000 at a scale of 1000 is 150, and at least
    // 120 is required.
    EXPECT_GE(word(header + 20) / word(header + 16), 120u);
    const auto missing = get(QStringLiteral("RESOURCE"), "/video/lesson-99");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}
