#include "support/MovieFixture.h"

#include <QFile>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testsupport {

namespace {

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

bool movieFixtureDrain(AVCodecContext *encoder, AVFormatContext *output, AVStream *stream, AVPacket *packet)
{
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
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
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        return false;
    stream->time_base = encoder->time_base;
    if (recipe.rotation)
        av_dict_set(&stream->metadata, "rotate", QByteArray::number(recipe.rotation).constData(), 0);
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
    for (int i = 0; i < recipe.frames; ++i) {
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
