/*
 * Checks the camera's transport stream twice: as bytes taken straight from the looping source, and
 * as a viewer receives it over HTTP. The first test joins three turns of the clip and walks them
 * packet by packet through a small reader, comparing each counter, clock and stamp with the one
 * before. That state has to outlive the turns, because the joins between them are where a jump
 * would show. The second test reads part of the endless stream, then hangs up and checks the
 * packet framing.
 */
#include "DevServerFixture.h"

#include "tools/devserver/SampleVideo.h"
#include "tools/devserver/TsLoop.h"

#include <QHash>

#include <optional>

namespace {

// What a player reads of one packet: its stream, counter, programme clock and video stamp.
struct LiveCameraPacket {
    int pid = -1;
    int counter = 0;
    bool hasPayload = false;
    // Empty when the packet carries no clock, which keeps a missing value apart from a clock of
    // zero.
    std::optional<quint64> pcr;
    std::optional<quint64> videoDts;
};

// Joins the 33 bits of a time stamp spread over five bytes as 3, 8, 7, 8 and 7 bits; the shifts
// drop the marker bits between them. With b[3] = 28, b[4] = 33 and the rest zero, the result is 28
// * 128 + 16 = 3600.
quint64 liveCameraStamp(const unsigned char *b)
{
    return (quint64(b[0] >> 1) & 7) << 30 | quint64(b[1]) << 22 | quint64(b[2] >> 1) << 15 | quint64(b[3]) << 7 | (b[4] >> 1);
}

// The caller must pass the start of a whole 188-byte packet, since nothing here checks the size of
// the array.
LiveCameraPacket liveCameraRead(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    LiveCameraPacket packet;
    packet.pid = (p[1] & 0x1f) << 8 | p[2];
    packet.counter = p[3] & 0x0f;
    const int control = p[3] >> 4 & 3;
    packet.hasPayload = control & 1;
    int payload = 4;
    if (control & 2) {
        // Seven bytes are the flags and the six of the clock. Only its 33-bit base, at 90 kHz, is
        // kept.
        if (p[4] >= 7 && (p[5] & 0x10))
            packet.pcr = quint64(p[6]) << 25 | quint64(p[7]) << 17 | quint64(p[8]) << 9 | quint64(p[9]) << 1 | (p[10] >> 7);
        // The adaptation field is its length byte plus that many more, so a length of 7 puts the
        // payload at byte 12.
        payload = 5 + p[4];
    }
    const unsigned char *pes = p + payload;
    // The second stamp would end at byte 18 of the header, hence the room for 19 bytes before any
    // is read.
    if ((p[1] & 0x40) && payload + 19 <= 188 && pes[0] == 0 && pes[1] == 0 && pes[2] == 1 && (pes[3] & 0xf0) == 0xe0) {
        const int stamps = pes[7] >> 6;
        // With both stamps present the decode time is the second; a lone presentation time also
        // serves as the decode time.
        packet.videoDts = liveCameraStamp(pes + (stamps == 3 ? 14 : 9));
    }
    return packet;
}

} // namespace

TEST(TsLoopTest, TheCameraClipRunsOnAcrossItsTurnsWithoutAJumpBack)
{
    const QByteArray clip = devserver::SampleVideo::cameraClip();
    ASSERT_GT(clip.size(), 100000) << "ffmpeg could not make the camera clip";
    ASSERT_EQ(clip.at(0), char(0x47));
    devserver::TsLoop loop(clip, qint64(devserver::SampleVideo::kCameraSeconds) * devserver::TsLoop::kTicksPerSecond);
    QByteArray stream;
    while (loop.turn() < 3)
        stream += loop.next(100 * 1000);
    ASSERT_EQ(stream.size() % 188, 0);
    // The first turn is the clip itself.
    const qsizetype whole = clip.size() - clip.size() % 188;
    EXPECT_EQ(stream.left(whole), clip.left(whole));

    QHash<int, int> counters;
    std::optional<quint64> lastPcr, lastDts;
    int pcrs = 0, stamps = 0;
    for (qsizetype at = 0; at < stream.size(); at += 188) {
        SCOPED_TRACE(at);
        ASSERT_EQ(stream.at(at), char(0x47));
        const LiveCameraPacket packet = liveCameraRead(stream, at);
        // Packets without payload do not advance the counter, so they are left out. The mask lets
        // 15 be followed by 0.
        if (packet.hasPayload) {
            if (counters.contains(packet.pid)) {
                ASSERT_EQ(packet.counter, (counters.value(packet.pid) + 1) & 0x0f) << "pid " << packet.pid;
            }
            counters.insert(packet.pid, packet.counter);
        }
        if (packet.pcr) {
            if (lastPcr) {
                ASSERT_GT(*packet.pcr, *lastPcr);
            }
            lastPcr = packet.pcr;
            ++pcrs;
        }
        if (packet.videoDts) {
            if (lastDts) {
                // The stamps tick at 90 kHz, so one frame is 90000 / 25 = 3600 ticks.
                ASSERT_GT(*packet.videoDts, *lastDts);
                // Frames are 1/25 s apart, across a turn too.
                ASSERT_EQ(*packet.videoDts - *lastDts, 3600u);
            }
            lastDts = packet.videoDts;
            ++stamps;
        }
    }
    EXPECT_GT(pcrs, 3);
    EXPECT_GE(stamps, 3 * 25 * devserver::SampleVideo::kCameraSeconds);
}

TEST_F(DevServerFixture, TheClassroomCameraIsALiveTransportStream)
{
    httplib::Client resource = client(QStringLiteral("RESOURCE"));
    std::string received;
    std::string contentType;
    // Status and type are kept by the response handler, because the receiver below ends the
    // download by returning false once 50 packets, 9400 bytes, have arrived.
    int status = 0;
    // A second of picture comes at once; the test leaves after part of it, as a viewer would.
    const auto res = resource.Get(
        "/live/classroom.ts", httplib::Headers{},
        [&](const httplib::Response &response) {
            status = response.status;
            contentType = response.get_header_value("Content-Type");
            return true;
        },
        [&](const char *data, size_t length) {
            received.append(data, length);
            return received.size() < 188 * 50;
        });
    EXPECT_EQ(status, 200);
    EXPECT_EQ(contentType, "video/mp2t");
    ASSERT_GE(received.size(), size_t(188 * 10));
    // The bound skips a last packet that was only partly received.
    for (size_t at = 0; at + 188 <= received.size(); at += 188)
        ASSERT_EQ(received[at], char(0x47)) << at;
    EXPECT_EQ(get(QStringLiteral("RESOURCE"), "/live/other.ts")->status, 404);
}
