/*
 * Checks movie export to MP4 by writing small synthetic movies, exporting them and reading the
 * results back with FFmpeg. One helper reads container and picture facts, the other decodes the
 * sound and measures its length, loudness and pitch, so the tests judge the finished file and not
 * just the exporter's own report. The fixture supplies a temporary directory and the source
 * movies. The cases cover copied and re-encoded pictures, sound conversion and mix-down, rotation,
 * refused input without leftovers, and delivery of asynchronous results.
 */
#include "support/MovieFixture.h"
#include "support/TestSupport.h"

#include "platform/av/MovieExporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

using platform::MovieExporter;
using testsupport::MovieRecipe;

// What a reader finds in a movie file.
struct MovieFacts {
    QString format;
    // Counted from packets without decoding, so it stands for the number of stored frames.
    int videoPackets = 0;
    double seconds = 0;
    // Byte offsets of the first "moov" and "mdat" tags, or -1 when absent. With the index (moov)
    // ahead of the media data a player can start before it has the whole file.
    qsizetype moovAt = -1;
    qsizetype mdatAt = -1;
};

// Looks at the file twice: as raw bytes for the order of the boxes, then through libavformat for
// the streams. If libavformat cannot open it, the format stays empty and the counts stay zero.
MovieFacts movieFacts(const QString &path)
{
    MovieFacts facts;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        facts.moovAt = bytes.indexOf("moov");
        facts.mdatAt = bytes.indexOf("mdat");
    }
    AVFormatContext *context = nullptr;
    // On failure avformat_open_input() frees the context itself, so there is nothing to close
    // here.
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return facts;
    avformat_find_stream_info(context, nullptr);
    // FFmpeg names this demuxer with a comma-separated list that includes mp4, which is why the
    // test looks for the name inside the string.
    facts.format = QString::fromLatin1(context->iformat->name);
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket *packet = av_packet_alloc();
    int64_t end = 0;
    while (video >= 0 && av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == video) {
            ++facts.videoPackets;
            // Packets come in decoding order, which can differ from display order, so the end is
            // the largest pts plus duration and not that of the last packet.
            end = std::max<int64_t>(end, packet->pts + packet->duration);
        }
        // A packet read holds a reference to its data, whichever stream it belongs to, and must be
        // released before the next read.
        av_packet_unref(packet);
    }
    if (video >= 0)
        facts.seconds = double(end) * av_q2d(context->streams[video]->time_base);
    av_packet_free(&packet);
    avformat_close_input(&context);
    return facts;
}

// What a listener would hear of a movie's sound: its codec, channels, length, loudness and
// pitch (from the sign changes of the first channel).
struct MovieSound {
    QString codec;
    int channels = 0;
    double seconds = 0;
    double rms = 0;
    double pitch = 0;
};

// Decodes the best audio stream in full and measures its first channel. Without a stream or a
// usable decoder it returns the defaults, so an empty codec means that no sound could be decoded.
MovieSound movieSound(const QString &path)
{
    MovieSound sound;
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return sound;
    avformat_find_stream_info(context, nullptr);
    const AVCodec *codec = nullptr;
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // Stays null when there is no audio stream or no decoder for it. The condition below then
    // skips the decoding, and avcodec_free_context() accepts the null.
    AVCodecContext *decoder = index >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, context->streams[index]->codecpar) >= 0
        && avcodec_open2(decoder, codec, nullptr) >= 0) {
        sound.codec = QString::fromLatin1(codec->name);
        sound.channels = decoder->ch_layout.nb_channels;
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        double squares = 0;
        qint64 samples = 0;
        int crossings = 0;
        float previous = 0;
        // Takes out frames until the decoder wants more input or has ended; both are negative
        // results. One packet may yield no frame or several.
        const auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                // The first channel's samples: AAC decodes to planar floats, the sources are
                // interleaved 16-bit PCM (channel 0 every nb_channels samples).
                const auto format = AVSampleFormat(frame->format);
                // Samples of another format still count towards the length but add nothing to the
                // loudness, so they would read as silence.
                const bool floats = format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT;
                const bool shorts = format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S16;
                // Planar data keeps channel 0 in a plane of its own, so the step is 1. In
                // interleaved stereo it is 2, and sample i of the channel lies at i * 2.
                const int stride = av_sample_fmt_is_planar(format) ? 1 : std::max(1, frame->ch_layout.nb_channels);
                for (int i = 0; (floats || shorts) && i < frame->nb_samples; ++i) {
                    const float v = floats ? reinterpret_cast<const float *>(frame->extended_data[0])[i * stride]
                                           : reinterpret_cast<const int16_t *>(frame->extended_data[0])[i * stride] / 32768.0f;
                    squares += double(v) * v;
                    // Zero counts as positive. The previous value is kept from frame to frame, so
                    // a sign change at a frame boundary is counted too.
                    if ((v >= 0) != (previous >= 0))
                        ++crossings;
                    previous = v;
                }
                samples += frame->nb_samples;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended. The drain after it fetches
        // frames still held back, which would otherwise be missing from the length.
        avcodec_send_packet(decoder, nullptr);
        drain();
        if (samples > 0 && decoder->sample_rate > 0) {
            sound.seconds = double(samples) / decoder->sample_rate;
            sound.rms = std::sqrt(squares / double(samples));
            // A tone changes sign twice per cycle: 1760 changes in 2 seconds are 880 cycles, or
            // 440 Hz.
            sound.pitch = crossings / 2.0 / sound.seconds;
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&context);
    return sound;
}

class MovieExporterTest : public ::testing::Test {
protected:
    // Belongs to a single test and is deleted with its contents, so file names may repeat between
    // tests.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString movie(const QString &name, const MovieRecipe &recipe) const
    {
        const QString file = path(name);
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. If writing
        // fails, the test is marked as failed and goes on with the path.
        EXPECT_TRUE(testsupport::writeTestMovie(file, recipe));
        return file;
    }
};

TEST_F(MovieExporterTest, WritesFaststartMpeg4WithTheInputsFramesAndLength)
{
    struct Case {
        const char *name;
        MovieRecipe::Codec codec;  // MPEG-4 Part 2 is copied, FFV1 re-encoded
    };
    for (const Case &c : {Case{"copied", MovieRecipe::Codec::Mpeg4}, Case{"re-encoded", MovieRecipe::Codec::Ffv1}}) {
        SCOPED_TRACE(c.name);
        MovieRecipe recipe;
        recipe.codec = c.codec;
        recipe.frames = 30;
        const QString input = movie(QStringLiteral("%1.mkv").arg(c.name), recipe);
        const QString output = path(QStringLiteral("%1.mp4").arg(c.name));
        ASSERT_TRUE(MovieExporter::canExport(input));
        const platform::MovieExportResult result = MovieExporter::exportFile(input, output);
        ASSERT_TRUE(result.ok) << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.isEmpty());

        const MovieFacts facts = movieFacts(output);
        EXPECT_TRUE(facts.format.contains(QLatin1String("mp4"))) << facts.format.toStdString();
        ASSERT_GE(facts.moovAt, 0);
        ASSERT_GE(facts.mdatAt, 0);
        EXPECT_LT(facts.moovAt, facts.mdatAt);
        EXPECT_EQ(facts.videoPackets, 30);
        // 30 frames at 25 a second last 1.2 seconds. The tolerance is slightly more than one frame
        // of 0.04.
        EXPECT_NEAR(facts.seconds, 30.0 / 25, 0.05);
        // The .part name next to the output must be gone once the export has succeeded.
        EXPECT_FALSE(QFile::exists(output + QStringLiteral(".part")));
    }
}

TEST_F(MovieExporterTest, SoundThatMpeg4CannotCarryIsKeptAsAac)
{
    struct Case {
        const char *name;
        MovieRecipe::Codec codec;
        int channels, rate;
        // Channels expected in the exported sound. Mono and stereo keep their count; six are mixed
        // down to two.
        int heardChannels;
    };
    const Case cases[] = {
        {"mono voice, picture copied", MovieRecipe::Codec::Mpeg4, 1, 8000, 1},
        {"stereo, picture re-encoded", MovieRecipe::Codec::Ffv1, 2, 44100, 2},
        {"six channels mixed down", MovieRecipe::Codec::Mpeg4, 6, 48000, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MovieRecipe recipe;
        recipe.codec = c.codec;
        // 50 frames at 25 a second give the 2.0 seconds that the sound is compared with.
        recipe.frames = 50;
        recipe.audioChannels = c.channels;
        recipe.audioRate = c.rate;
        // The channel count names the files, so a further case needs a different count or another
        // name.
        const QString input = movie(QStringLiteral("%1.mkv").arg(c.channels), recipe);
        // Makes sure that the source really carries PCM sound; otherwise the AAC check would say
        // nothing about conversion.
        ASSERT_EQ(movieSound(input).codec, QStringLiteral("pcm_s16le"));
        const QString output = path(QStringLiteral("%1.mp4").arg(c.channels));
        const platform::MovieExportResult result = MovieExporter::exportFile(input, output);
        ASSERT_TRUE(result.ok) << result.errorText.toStdString();
        EXPECT_EQ(movieFacts(output).videoPackets, 50);
        // The tone is there, as high and as long as the picture, and at least as loud as a
        // channel of the source (a mix-down adds channels up) without clipping.
        const MovieSound sound = movieSound(output);
        EXPECT_EQ(sound.codec, QStringLiteral("aac"));
        EXPECT_EQ(sound.channels, c.heardChannels);
        EXPECT_NEAR(sound.seconds, 2.0, 0.1);
        // The source tone is a sine of half amplitude, with an effective level of 0.5 / √2, about
        // 0.354; less the tolerance that is 0.304. The upper bound, about 0.707, is the level of a
        // full-scale sine.
        EXPECT_GT(sound.rms, 0.5 / std::sqrt(2.0) - 0.05);
        EXPECT_LT(sound.rms, 1 / std::sqrt(2.0));
        EXPECT_NEAR(sound.pitch, 440, 15);
    }
}

TEST_F(MovieExporterTest, SoundThatCannotBeKeptFailsTheExportRatherThanGoingMute)
{
    // Nine channels in no known order: nothing says how to mix them down for AAC.
    MovieRecipe recipe;
    recipe.audioChannels = 9;
    const QString input = movie(QStringLiteral("nine.mkv"), recipe);
    // Confirms that the source was written with nine channels, so the failure below is about them.
    ASSERT_EQ(movieSound(input).channels, 9);
    // canExport() accepts this file although the export then fails, so a caller has to look at the
    // result as well.
    ASSERT_TRUE(MovieExporter::canExport(input));
    const QString output = path(QStringLiteral("nine.mp4"));
    const platform::MovieExportResult result = MovieExporter::exportFile(input, output);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral(".part")));
}

TEST_F(MovieExporterTest, FirstFrameStandsUprightBeforeAndAfterTheExport)
{
    MovieRecipe recipe;
    recipe.rotation = 90;
    const QString input = movie(QStringLiteral("rotated.mkv"), recipe);
    const QString output = path(QStringLiteral("rotated.mp4"));
    ASSERT_TRUE(MovieExporter::exportFile(input, output).ok);
    // The same picture is expected from both files: whether the output stores a turned picture or
    // a rotation mark, it must come out upright.
    for (const QString &file : {input, output}) {
        SCOPED_TRACE(file.toStdString());
        const QImage frame = MovieExporter::firstFrame(file);
        // The stored picture is 160 by 96; a quarter turn swaps the sides.
        ASSERT_EQ(frame.size(), QSize(96, 160));
        // The stored picture's top-left marker, turned a quarter clockwise, is top right.
        EXPECT_GT(qGray(frame.pixel(frame.width() - 6, 6)), 200);
        EXPECT_LT(qGray(frame.pixel(6, 6)), 100);
        EXPECT_LT(qGray(frame.pixel(frame.width() - 6, frame.height() - 6)), 100);
    }
    // The counterpart without rotation: size and marker stay as stored, so the turn above does
    // come from the rotation.
    const QImage plain = MovieExporter::firstFrame(movie(QStringLiteral("plain.mkv"), MovieRecipe()));
    ASSERT_EQ(plain.size(), QSize(160, 96));
    EXPECT_GT(qGray(plain.pixel(6, 6)), 200);
}

TEST_F(MovieExporterTest, RefusesWhatIsNoMovieAndLeavesNoFileBehind)
{
    QFile text(path(QStringLiteral("notes.mkv")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all\n");
    // Closing writes out the buffered text, so the exporter finds it on disk.
    text.close();
    QFile empty(path(QStringLiteral("empty.mp4")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Three kinds of bad input: readable text under a movie name, a file of zero bytes and a path
    // that does not exist. They share one output path, which has to stay free after each attempt.
    for (const QString &input : {text.fileName(), empty.fileName(), path(QStringLiteral("missing.mkv"))}) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_FALSE(MovieExporter::canExport(input));
        const QString output = path(QStringLiteral("out.mp4"));
        const platform::MovieExportResult result = MovieExporter::exportFile(input, output);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.errorText.isEmpty());
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_FALSE(QFile::exists(output + QStringLiteral(".part")));
        EXPECT_TRUE(MovieExporter::firstFrame(input).isNull());
    }
}

TEST_F(MovieExporterTest, AsyncExportReportsOnTheMainThreadUnlessItsOwnerWent)
{
    const QString input = movie(QStringLiteral("a.mkv"), MovieRecipe());
    QObject owner;
    // Stays empty until the callback has run, so a failed export can be told from one that has not
    // reported yet.
    std::optional<platform::MovieExportResult> got;
    bool onMain = false;
    // The callback writes to local variables by reference. The wait below keeps them alive until
    // it has been called.
    MovieExporter::shared().exportAsync(input, path(QStringLiteral("a.mp4")), &owner, [&](const platform::MovieExportResult &r) {
        got = r;
        onMain = QThread::currentThread() == qApp->thread();
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return got.has_value(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(got->ok);
    EXPECT_TRUE(onMain);

    bool called = false;
    auto gone = std::make_unique<QObject>();
    MovieExporter::shared().exportAsync(input, path(QStringLiteral("b.mp4")), gone.get(),
                                        [&](const platform::MovieExportResult &) { called = true; });
    // Destroys the owner straight after the request. That must suppress the report but not the
    // export itself, whose file is still expected.
    gone.reset();
    ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(path(QStringLiteral("b.mp4"))); }, std::chrono::seconds(20)));
    // The file is in place a moment before its export hands the result back; a whole export
    // started after that ends long after the hand-over.
    bool laterReported = false;
    MovieExporter::shared().exportAsync(input, path(QStringLiteral("c.mp4")), &owner,
                                        [&](const platform::MovieExportResult &) { laterReported = true; });
    // Once this later export has reported, a callback for b.mp4 would already have run, so the
    // flag can be judged.
    ASSERT_TRUE(testsupport::waitFor([&] { return laterReported; }, std::chrono::seconds(20)));
    EXPECT_FALSE(called);
}

} // namespace
