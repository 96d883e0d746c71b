/*
 * Writes a small test movie to disk through FFmpeg: a moving grey pattern as video and, when the
 * recipe asks for channels, a 440 Hz tone beside it. The streams are described first, then the
 * header is written, then for each picture the sound up to its end and the picture's packets go to
 * the muxer. One frame and one packet are reused throughout. A null frame at the end empties the
 * encoder before the trailer closes the movie.
 */
#include "support/MovieFixture.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testsupport {

namespace {

// Owns the muxer context through every early return. The file is closed first, because freeing the
// context does not close it.
struct MovieFixtureOutput {
    AVFormatContext *context = nullptr;
    ~MovieFixtureOutput()
    {
        if (!context)
            return;
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// The top left quarter of each side is bright (235), so a turned or mirrored picture can be told
// apart. The rest is a ramp from 16 to 55 that shifts by 3 a frame: at x = 0, frame 1 has 19.
void movieFixturePattern(AVFrame *frame, int index)
{
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            const bool marker = x < frame->width / 4 && y < frame->height / 4;
            frame->data[0][y * frame->linesize[0] + x] = marker ? 235 : uint8_t(16 + (x + index * 3) % 40);
        }
    }
    for (int y = 0; y < frame->height / 2; ++y) {
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = 128;
            frame->data[2][y * frame->linesize[2] + x] = 128;
        }
    }
}

// Needing more input and having reached the end both count as success, so the same loop serves
// after each frame and after the final flush.
bool movieFixtureDrain(AVCodecContext *encoder, AVFormatContext *output, AVStream *stream, AVPacket *packet)
{
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // The encoder counts in frames, the Matroska muxer in milliseconds: at 25 frames a second,
        // pts 3 becomes 120.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
}

// The tone's samples [first, first + count), every channel alike, as a PCM packet.
bool movieFixtureTone(AVFormatContext *output, AVStream *stream, int channels, int rate, int64_t first, int count,
                      AVPacket *packet)
{
    if (av_new_packet(packet, count * channels * 2) < 0)
        return false;
    auto *out = reinterpret_cast<int16_t *>(packet->data);
    for (int i = 0; i < count; ++i) {
        // The phase comes from the sample's place in the whole tone, so there is no click where
        // packets meet.
        const auto value = int16_t(16383 * std::sin(2 * M_PI * 440 * double(first + i) / rate));
        for (int c = 0; c < channels; ++c)
            *out++ = value;
    }
    packet->pts = packet->dts = first;
    packet->duration = count;
    packet->stream_index = stream->index;
    av_packet_rescale_ts(packet, AVRational{1, rate}, stream->time_base);
    return av_interleaved_write_frame(output, packet) >= 0;
}

} // namespace

bool writeTestMovie(const QString &path, const MovieRecipe &recipe)
{
    const QByteArray file = QFile::encodeName(path);
    MovieFixtureOutput out;
    if (avformat_alloc_output_context2(&out.context, nullptr, "matroska", file.constData()) < 0)
        return false;
    const AVCodec *codec = avcodec_find_encoder(recipe.codec == MovieRecipe::Codec::Mpeg4 ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_FFV1);
    AVStream *stream = avformat_new_stream(out.context, nullptr);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> encoder(
        codec ? avcodec_alloc_context3(codec) : nullptr, [](AVCodecContext *c) { avcodec_free_context(&c); });
    if (!stream || !encoder)
        return false;
    encoder->width = recipe.width;
    encoder->height = recipe.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, recipe.fps};
    encoder->framerate = AVRational{recipe.fps, 1};
    encoder->gop_size = 12;
    // Matroska keeps the codec's setup in the file header, so this must be set before the encoder
    // is opened.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        return false;
    stream->time_base = encoder->time_base;
    if (recipe.rotation)
        av_dict_set(&stream->metadata, "rotate", QByteArray::number(recipe.rotation).constData(), 0);
    AVStream *sound = nullptr;
    if (recipe.audioChannels > 0) {
        sound = avformat_new_stream(out.context, nullptr);
        if (!sound)
            return false;
        // PCM needs no encoder: the samples are written as they are, so the parameters are filled
        // in by hand.
        sound->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        sound->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
        sound->codecpar->sample_rate = recipe.audioRate;
        av_channel_layout_default(&sound->codecpar->ch_layout, recipe.audioChannels);
        sound->codecpar->bits_per_coded_sample = 16;
        sound->codecpar->block_align = 2 * recipe.audioChannels;
        sound->time_base = AVRational{1, recipe.audioRate};
    }
    // The streams must be complete by now; writing the header may also change their time bases,
    // hence the rescaling of each packet.
    if (avio_open(&out.context->pb, file.constData(), AVIO_FLAG_WRITE) < 0
        || avformat_write_header(out.context, nullptr) < 0)
        return false;

    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = recipe.width;
    frame->height = recipe.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    int64_t toneWritten = 0;
    for (int i = 0; i < recipe.frames; ++i) {
        // The sound up to the end of this frame goes first.
        const int64_t toneEnd = int64_t(i + 1) * recipe.audioRate / recipe.fps;
        // At 48000 Hz and 25 frames a second, frame 0 ends at sample 1920: seven packets of 256
        // and one of 128.
        while (sound && toneWritten < toneEnd) {
            const int count = int(std::min<int64_t>(256, toneEnd - toneWritten));
            if (!movieFixtureTone(out.context, sound, recipe.audioChannels, recipe.audioRate, toneWritten, count, packet.get()))
                return false;
            toneWritten += count;
        }
        // The encoder may still hold the last picture's buffer; this gives the frame its own copy
        // before it is redrawn.
        if (av_frame_make_writable(frame.get()) < 0)
            return false;
        movieFixturePattern(frame.get(), i);
        frame->pts = i;
        if (avcodec_send_frame(encoder.get(), frame.get()) < 0
            || !movieFixtureDrain(encoder.get(), out.context, stream, packet.get()))
            return false;
    }
    return avcodec_send_frame(encoder.get(), nullptr) >= 0
        && movieFixtureDrain(encoder.get(), out.context, stream, packet.get()) && av_write_trailer(out.context) >= 0;
}

} // namespace testsupport
