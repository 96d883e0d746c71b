/*
 * Fetches the sample sounds from the resource service and measures how long they play by decoding
 * them, so a clip that is served but cut short still fails. The table of paths and lengths is held
 * against the number of clips the devserver knows. Partial requests and unknown paths are checked
 * on the same service.
 */
#include "DevServerFixture.h"

#include "tools/devserver/SampleClips.h"

#include <lame/lame.h>

namespace {

// Seconds of an MP3 from its frames (MPEG-2.5 layer III at 11025 Hz: 576 samples a frame).
double mediaRoutesSeconds(const std::string &mp3)
{
    hip_t decoder = hip_decode_init();
    std::vector<short> left(11025 * 2), right(11025 * 2);
    mp3data_struct info{};
    long samples = 0;
    auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(mp3.data()));
    // The data is fed in pieces of 512 bytes, the last one shorter.
    for (size_t at = 0; at < mp3.size(); at += 512) {
        const size_t length = std::min<size_t>(512, mp3.size() - at);
        int got = hip_decode1_headers(decoder, bytes + at, length, left.data(), right.data(), &info);
        // One call gives at most one frame, so calls with no new input fetch the frames still
        // held. Zero means more data is needed and a negative value is an error; both end the
        // inner loop.
        while (got > 0) {
            samples += got;
            got = hip_decode1_headers(decoder, bytes + at, 0, left.data(), right.data(), &info);
        }
    }
    hip_decode_exit(decoder);
    // Samples are counted per channel, so 33075 at 11025 Hz are 3 seconds. The rate stays 0 if no
    // frame header was found, and the result is then 0.
    return info.samplerate > 0 ? double(samples) / info.samplerate : 0.0;
}

} // namespace

TEST_F(DevServerFixture, VoiceClipsAndTheSongAreMp3sOfTheirLength)
{
    const struct {
        const char *path;
        double seconds;
    } cases[] = {
        {"/voice/notice/voice.mp3", 3},        {"/voice/comment/voice.mp3", 5},
        {"/voice/notice/morning.mp3", 2},      {"/voice/comment/song-practice.mp3", 12},
        {"/voice/reply/thanks.mp3", 8},        {"/voice/moment/story.mp3", 20},
        {"/audio/song.mp3", 30},
    };
    // A clip added to the devserver without a row here fails at this line.
    ASSERT_EQ(devserver::SampleClips::clips().size(), int(std::size(cases)));
    std::string notice, comment;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto res = get(QStringLiteral("RESOURCE"), c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "audio/mpeg");
        // The tolerance leaves room for whole frames and encoder padding; one frame lasts 576 /
        // 11025, about 0.05 seconds.
        EXPECT_NEAR(mediaRoutesSeconds(res->body), c.seconds, 0.2);
        if (std::string(c.path) == "/voice/notice/voice.mp3")
            notice = res->body;
        if (std::string(c.path) == "/voice/comment/voice.mp3")
            comment = res->body;
    }
    // The two clips named voice.mp3 are different clips.
    EXPECT_NE(notice, comment);
    // Players ask for parts of the song.
    httplib::Client song = client(QStringLiteral("RESOURCE"));
    const auto part = song.Get("/audio/song.mp3", {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    // Both ends of a byte range are included: 199 - 100 + 1 = 100.
    EXPECT_EQ(part->body.size(), 100u);
    for (const char *missing : {"/voice/notice/none.mp3", "/voice/../audio/song.mp3x", "/audio/"})
        EXPECT_EQ(get(QStringLiteral("RESOURCE"), missing)->status, 404) << missing;
}
