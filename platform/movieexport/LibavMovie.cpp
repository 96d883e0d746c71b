// The libav side of the movie export, in a library of its own: libavformat and libavcodec
// bring about a hundred libraries that the program would otherwise load at start-up. The
// program opens it with the first export or first-frame grab (platform/av/MovieExporter.cpp).
#include "platform/movieexport/MovieExportModule.h"

#include <QFile>
#include <QTransform>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// `avformat_close_input`, like the free functions of several deleters below, takes the address of
// a pointer and nulls it. A deleter gets its pointer by value, so only that local copy is nulled.
struct MovieInputCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
// `avformat_free_context` does not close the file behind `pb`, so this deleter closes it first.
// That covers the early returns of movieWrite after `avio_open`; on success movieWrite has already
// closed the file and `pb` is null.
struct MovieOutputCloser {
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct MovieCodecCloser {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct MovieFrameCloser {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct MoviePacketCloser {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct MovieScalerCloser {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
struct MovieResamplerCloser {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct MovieSampleFifoCloser {
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};
using MovieInput = std::unique_ptr<AVFormatContext, MovieInputCloser>;
using MovieOutput = std::unique_ptr<AVFormatContext, MovieOutputCloser>;
using MovieCodec = std::unique_ptr<AVCodecContext, MovieCodecCloser>;
using MovieFrame = std::unique_ptr<AVFrame, MovieFrameCloser>;
using MoviePacket = std::unique_ptr<AVPacket, MoviePacketCloser>;
using MovieScaler = std::unique_ptr<SwsContext, MovieScalerCloser>;
using MovieResampler = std::unique_ptr<SwrContext, MovieResamplerCloser>;
using MovieSampleFifo = std::unique_ptr<AVAudioFifo, MovieSampleFifoCloser>;

// Returns null on failure. `avformat_open_input` frees its context itself when it fails, so
// ownership starts only with `input`, and from there an early return closes the file. The stream
// info is read because some containers do not state in their header what the callers need, such as
// the picture size.
MovieInput movieOpen(const QString &path)
{
    // The log level belongs to libavutil as a whole, so this also silences other code in the
    // process that shares the library.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    MovieInput input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return nullptr;
    return input;
}

// Returns the index of the stream to show, or -1. Cover art is listed as a video stream with the
// attached-picture flag, so a sound file whose best video stream is its cover does not count as a
// movie. A stream without a known size is refused too, since the scalers and encoder need one.
int movieVideoStream(AVFormatContext *input)
{
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0 || (input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return -1;
    const AVCodecParameters *par = input->streams[index]->codecpar;
    return par->width > 0 && par->height > 0 ? index : -1;
}

// Degrees the picture must turn clockwise to stand upright: from the display matrix, or
// from the older "rotate" tag that some containers carry instead.
int movieRotation(const AVStream *stream)
{
    double degrees = 0;
    // `av_display_rotation_get` reports counterclockwise degrees, hence the minus sign. It gives
    // NaN for a matrix that holds no rotation, which the `isfinite` test below turns into 0.
    if (const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))
        degrees = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    else if (const AVDictionaryEntry *tag = av_dict_get(stream->metadata, "rotate", nullptr, 0))
        degrees = std::atof(tag->value);
    if (!std::isfinite(degrees))
        return 0;
    // Rounds to whole quarter turns and brings them into 0 to 270. For -90 the quarter is -1, then
    // (-1 + 4) % 4 = 3, giving 270; for 450 it is 5 % 4 = 1, giving 90. The added 4 is needed
    // because `%` keeps the sign in C++.
    const int quarter = int(std::lround(degrees / 90.0)) % 4;
    return (quarter + 4) % 4 * 90;
}

// `avformat_query_codec` answers 1 for yes, 0 for no and a negative value when it cannot tell.
// Comparing with 1 counts "cannot tell" as no, so such a stream is re-encoded and not copied.
bool movieMp4Carries(AVCodecID codec)
{
    return avformat_query_codec(av_guess_format("mp4", nullptr, nullptr), codec, FF_COMPLIANCE_NORMAL) == 1;
}

// Prefers H.264 and falls back to MPEG-4 Part 2 when the libavcodec build has no H.264 encoder.
// Null means neither exists, in which case only movies whose video can be copied are exportable.
const AVCodec *movieVideoEncoder()
{
    if (const AVCodec *h264 = avcodec_find_encoder(AV_CODEC_ID_H264))
        return h264;
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

// Returns an opened decoder, or null when libavcodec has none for the codec or it refuses the
// stream's parameters. The parameters must be copied before `avcodec_open2`, as they carry the
// setup data that many codecs need.
MovieCodec movieOpenDecoder(const AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    MovieCodec decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

// Sends `frame` (nullptr: the end) to the encoder and writes every packet it has ready
// into the output stream.
bool movieEncodeAndWrite(AVCodecContext *enc, AVFrame *frame, AVPacket *packet, AVFormatContext *output, AVStream *out)
{
    // The loop below empties the encoder on each successful call, so the encoder has room for the
    // next frame and a negative result here is a real error. After a null frame the encoder
    // accepts no more frames.
    if (avcodec_send_frame(enc, frame) < 0)
        return false;
    for (;;) {
        const int got = avcodec_receive_packet(enc, packet);
        // EAGAIN means the encoder wants more input first, EOF that it has been flushed. Both are
        // a normal end of this call, and one frame may well yield no packet yet.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // The encoder counts in its own time base, the stream in the one the muxer settled on.
        // `out->time_base` is read for each packet because `avformat_write_header` may have
        // changed it since `open`.
        av_packet_rescale_ts(packet, enc->time_base, out->time_base);
        packet->stream_index = out->index;
        // `av_interleaved_write_frame` takes over the packet's data and leaves the packet blank,
        // so the same AVPacket can be filled again in the next round.
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
}

// Re-encodes one video stream: decoded frames, scaled to the encoder's pixel format, out
// as packets of the output stream.
class MovieTranscoder {
public:
    // Must run before the output's header is written, since it fills in the codec parameters and
    // time base of `out`. `output` and `out` stay owned by the caller and must outlive the calls
    // to `feed`.
    bool open(AVFormatContext *output, const AVStream *in, AVStream *out)
    {
        m_output = output;
        m_out = out;
        m_decoder = movieOpenDecoder(in);
        const AVCodec *codec = movieVideoEncoder();
        if (!m_decoder || !codec)
            return false;
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            return false;
        AVCodecContext *enc = m_encoder.get();
        enc->width = m_decoder->width;
        enc->height = m_decoder->height;
        enc->sample_aspect_ratio = m_decoder->sample_aspect_ratio;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        m_inTimeBase = in->time_base;
        const AVRational rate = av_guess_frame_rate(nullptr, const_cast<AVStream *>(in), nullptr);
        // An unknown rate becomes 25 frames a second. The rate also supplies the time base when
        // the source's is too fine: 1/1000 is kept, while 1/90000 at 25 frames a second gives way
        // to 1/25, where one frame lasts one tick.
        enc->framerate = rate.num > 0 ? rate : AVRational{25, 1};
        // MPEG-4 Part 2 allows time base denominators up to 65535 only.
        enc->time_base = in->time_base.den > 0 && in->time_base.den <= 65535 ? in->time_base : av_inv_q(enc->framerate);
        // The preset is a private option of particular H.264 encoders. The result of `av_opt_set`
        // is ignored on purpose here, so an encoder that lacks the option just keeps its defaults.
        if (codec->id == AV_CODEC_ID_MPEG4)
            enc->bit_rate = 2'000'000;
        else
            av_opt_set(enc->priv_data, "preset", "veryfast", 0);
        // MP4 keeps the codec's setup data in the file header and not in the stream. The flag must
        // be set before `avcodec_open2`, so that the encoder puts this data where
        // `avcodec_parameters_from_context` copies it to the stream.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(enc, codec, nullptr) < 0 || avcodec_parameters_from_context(out->codecpar, enc) < 0)
            return false;
        // This is only a request to the muxer, which may choose another time base when it writes
        // the header.
        out->time_base = enc->time_base;
        m_frame.reset(av_frame_alloc());
        m_scaled.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        return m_frame && m_scaled && m_packet;
    }

    // A packet of the input stream, or nullptr at the end.
    bool feed(const AVPacket *packet)
    {
        // Each call drains the decoder in the loop below, so it is ready for a new packet here and
        // an error points at the packet itself. A null packet starts the flush, and then the loop
        // must run whatever this returns.
        if (avcodec_send_packet(m_decoder.get(), packet) < 0 && packet)
            return true; // a damaged packet is skipped, as a player would
        for (;;) {
            const int got = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                break;
            if (got < 0 || !encode(m_frame.get()))
                return false;
            av_frame_unref(m_frame.get());
        }
        // At the end of the input the decoder's held-back frames have just been encoded, so the
        // encoder can now be flushed as well. Flushing it earlier would make it refuse those
        // frames.
        return packet || encode(nullptr);
    }

private:
    bool encode(AVFrame *frame)
    {
        AVCodecContext *enc = m_encoder.get();
        AVFrame *sent = nullptr;
        if (frame) {
            // The encoder's size is fixed once it is open, so a source that changes its picture
            // size midway fails the export.
            if (frame->width != enc->width || frame->height != enc->height)
                return false;
            // `sws_getCachedContext` returns the old scaler if it still fits, or frees it and
            // makes a new one. The pointer is therefore released first; if `m_scaler` kept it, it
            // could be freed twice.
            m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height,
                                                AVPixelFormat(frame->format), enc->width, enc->height, enc->pix_fmt,
                                                SWS_BICUBIC, nullptr, nullptr, nullptr));
            // The encoder may still hold a reference to the previous picture's buffer. Dropping
            // ours and allocating a new one keeps that picture from being overwritten; the unref
            // also clears format and size, so they are set again before `av_frame_get_buffer`
            // needs them.
            av_frame_unref(m_scaled.get());
            m_scaled->format = enc->pix_fmt;
            m_scaled->width = enc->width;
            m_scaled->height = enc->height;
            if (!m_scaler || av_frame_get_buffer(m_scaled.get(), 0) < 0
                || sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, m_scaled->data,
                             m_scaled->linesize) < 0)
                return false;
            const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            // Moves the time into the encoder's time base: 7200 in 1/90000 becomes 2 in 1/25. A
            // frame without a time takes the next free tick.
            m_scaled->pts = pts == AV_NOPTS_VALUE ? m_nextPts : av_rescale_q(pts, m_inTimeBase, enc->time_base);
            // Encoders need rising timestamps. If two frames both round to tick 2, they go out as
            // 2 and 3; a first frame before zero is moved to 0.
            if (m_scaled->pts < m_nextPts)
                m_scaled->pts = m_nextPts;
            m_nextPts = m_scaled->pts + 1;
            sent = m_scaled.get();
        }
        return movieEncodeAndWrite(enc, sent, m_packet.get(), m_output, m_out);
    }

    AVFormatContext *m_output = nullptr;
    AVStream *m_out = nullptr;
    AVRational m_inTimeBase{1, 1};
    // The lowest timestamp the next frame may have, in the encoder's time base.
    int64_t m_nextPts = 0;
    MovieCodec m_decoder;
    MovieCodec m_encoder;
    MovieFrame m_frame;
    MovieFrame m_scaled;
    MoviePacket m_packet;
    MovieScaler m_scaler;
};

// AAC's rate nearest above `rate` (or its highest), since the encoder takes only its own.
int movieAacSampleRate(const AVCodec *codec, int rate)
{
    int best = 0;
    int highest = 0;
    // The list ends with a 0, and it may be null when the encoder names no rates; then `rate` is
    // returned unchanged. With a list of 32000, 44100 and 48000, a rate of 40000 gives 44100 and
    // 60000 gives the highest, 48000.
    for (const int *r = codec->supported_samplerates; r && *r; ++r) {
        highest = std::max(highest, *r);
        if (*r >= rate && (best == 0 || *r < best))
            best = *r;
    }
    return best ? best : (highest ? highest : rate);
}

// Re-encodes one audio stream that MPEG-4 cannot carry as AAC, so the movie keeps its
// sound: decoded samples, converted to the encoder's format (mono stays mono, more
// channels are mixed down to stereo), out in the encoder's frame size.
class MovieAudioTranscoder {
public:
    // Like the video side, this must run before the header is written. It builds the whole chain
    // that `feed` uses: decoder, converter, sample queue and encoder.
    bool open(AVFormatContext *output, const AVStream *in, AVStream *out)
    {
        m_output = output;
        m_out = out;
        m_inTimeBase = in->time_base;
        m_decoder = movieOpenDecoder(in);
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!m_decoder || !codec || m_decoder->sample_rate <= 0 || m_decoder->ch_layout.nb_channels <= 0)
            return false;
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            return false;
        AVCodecContext *enc = m_encoder.get();
        enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        enc->sample_rate = movieAacSampleRate(codec, m_decoder->sample_rate);
        av_channel_layout_default(&enc->ch_layout, m_decoder->ch_layout.nb_channels == 1 ? 1 : 2);
        enc->bit_rate = 64'000 * enc->ch_layout.nb_channels;
        // One tick is one sample, so timestamps can be advanced simply by counting samples.
        enc->time_base = AVRational{1, enc->sample_rate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(enc, codec, nullptr) < 0 || avcodec_parameters_from_context(out->codecpar, enc) < 0)
            return false;
        out->time_base = enc->time_base;

        // A source that names no channel order gets the usual one for its count.
        AVChannelLayout source{};
        if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&source, m_decoder->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&source, &m_decoder->ch_layout) < 0)
            return false;
        SwrContext *raw = nullptr;
        const int made = swr_alloc_set_opts2(&raw, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &source,
                                             m_decoder->sample_fmt, m_decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&source);
        // The converter is handed to its owner before the checks, so that it is freed if
        // `swr_init` fails.
        m_resampler.reset(raw);
        if (made < 0 || swr_init(raw) < 0)
            return false;
        // The queue starts with room for one sample and grows by itself when more is written.
        m_fifo.reset(av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, 1));
        m_frame.reset(av_frame_alloc());
        m_chunk.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        return m_fifo && m_frame && m_chunk && m_packet;
    }

    // A packet of the input stream, or nullptr at the end.
    bool feed(const AVPacket *packet)
    {
        if (avcodec_send_packet(m_decoder.get(), packet) < 0 && packet)
            return true; // a damaged packet is skipped, as a player would
        for (;;) {
            const int got = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                break;
            if (got < 0 || !convert(m_frame.get()))
                return false;
            av_frame_unref(m_frame.get());
        }
        if (packet)
            return true;
        // The end: what the converter holds back, the last short frame, the encoder's tail.
        return convert(nullptr) && encodeReady(true) && movieEncodeAndWrite(m_encoder.get(), nullptr, m_packet.get(), m_output, m_out);
    }

private:
    // Converts one decoded frame to the encoder's format and queues the result; nullptr fetches
    // the samples the converter still holds back from changing the rate. Encoding follows at once
    // for a frame, but at the end it is left to `feed`, which then also takes the short rest.
    bool convert(const AVFrame *frame)
    {
        AVCodecContext *enc = m_encoder.get();
        if (frame && !m_started) {
            // The sound starts where the source's does, so it stays in step with the picture.
            const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            // Only the first frame's time is used; later times come from counting samples. A start
            // at 500 in 1/1000 becomes 24000 at 48000 Hz, and a start before zero becomes 0.
            if (pts != AV_NOPTS_VALUE)
                m_nextPts = std::max<int64_t>(0, av_rescale_q(pts, m_inTimeBase, enc->time_base));
            m_started = true;
        }
        // An upper bound on the samples that can come out, including those held back from earlier
        // calls. `swr_convert` may return fewer, so only `converted` samples are queued.
        const int room = swr_get_out_samples(m_resampler.get(), frame ? frame->nb_samples : 0);
        if (room < 0)
            return false;
        if (room == 0)
            return true;
        uint8_t **samples = nullptr;
        if (av_samples_alloc_array_and_samples(&samples, nullptr, enc->ch_layout.nb_channels, room, enc->sample_fmt, 0) < 0)
            return false;
        const int converted = swr_convert(m_resampler.get(), samples, room, frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr,
                                          frame ? frame->nb_samples : 0);
        const bool stored = converted >= 0
            && (converted == 0 || av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(samples), converted) == converted);
        // The sample data is one block that starts at the first plane, and the array of plane
        // pointers is another, so they are freed in this order. This happens before the result is
        // checked, so a failure does not leak them.
        av_freep(&samples[0]);
        av_freep(&samples);
        return stored && (frame == nullptr || encodeReady(false));
    }

    // Encodes whole frames from the queue; at the end also the short rest.
    bool encodeReady(bool end)
    {
        AVCodecContext *enc = m_encoder.get();
        const int size = enc->frame_size > 0 ? enc->frame_size : 1024;
        // Decoded frames rarely match the encoder's frame size, and only the last frame may be
        // shorter. With a size of 1024 and 2500 samples queued, two frames go out and 452 samples
        // wait for more input or for the end.
        while (av_audio_fifo_size(m_fifo.get()) >= size || (end && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int count = std::min(size, av_audio_fifo_size(m_fifo.get()));
            AVFrame *chunk = m_chunk.get();
            // Gives up our reference to the last chunk, which the encoder may still be using, so
            // that `av_frame_get_buffer` allocates fresh memory.
            av_frame_unref(chunk);
            chunk->nb_samples = count;
            chunk->format = enc->sample_fmt;
            chunk->sample_rate = enc->sample_rate;
            if (av_channel_layout_copy(&chunk->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(chunk, 0) < 0
                || av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(chunk->data), count) != count)
                return false;
            chunk->pts = m_nextPts;
            m_nextPts += count;
            if (!movieEncodeAndWrite(enc, chunk, m_packet.get(), m_output, m_out))
                return false;
        }
        return true;
    }

    AVFormatContext *m_output = nullptr;
    AVStream *m_out = nullptr;
    AVRational m_inTimeBase{1, 1};
    // The next chunk's timestamp in samples at the encoder's rate.
    int64_t m_nextPts = 0;
    bool m_started = false;
    MovieCodec m_decoder;
    MovieCodec m_encoder;
    MovieResampler m_resampler;
    MovieSampleFifo m_fifo;
    MovieFrame m_frame;
    MovieFrame m_chunk;
    MoviePacket m_packet;
};

// Copies the streams MP4 can carry and re-encodes the others, taking one video and at most one
// audio stream. The order is fixed: streams set up, file opened, header, packets, transcoders
// flushed, trailer. A false return after the file is opened can leave an incomplete file at
// `target`.
bool movieWrite(const QString &input, const QString &target)
{
    MovieInput in = movieOpen(input);
    if (!in)
        return false;
    const int videoIndex = movieVideoStream(in.get());
    if (videoIndex < 0)
        return false;
    AVStream *videoIn = in->streams[videoIndex];
    // Passing the video index makes libav prefer sound that belongs to the same program. A
    // negative result means there is no usable sound, and the movie is written without an audio
    // stream.
    const int audioIndex = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    const bool copyAudio = audioIndex >= 0 && movieMp4Carries(in->streams[audioIndex]->codecpar->codec_id);
    const bool copyVideo = movieMp4Carries(videoIn->codecpar->codec_id);

    AVFormatContext *raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp4", QFile::encodeName(target).constData()) < 0)
        return false;
    MovieOutput out(raw);
    AVStream *videoOut = avformat_new_stream(raw, nullptr);
    if (!videoOut)
        return false;
    MovieTranscoder transcoder;
    if (copyVideo) {
        if (avcodec_parameters_copy(videoOut->codecpar, videoIn->codecpar) < 0)
            return false;
        // The tag is the source container's own name for the codec, which MP4 may not accept. Zero
        // lets the muxer choose a fitting one.
        videoOut->codecpar->codec_tag = 0;
        videoOut->time_base = videoIn->time_base;
    } else if (!transcoder.open(raw, videoIn, videoOut)) {
        return false;
    }
    // The pictures are copied or re-encoded as stored, without turning them, so the turn has to
    // travel as a display matrix. It must be attached before the header is written; the stream
    // owns its memory.
    if (const int rotation = movieRotation(videoIn)) {
        auto *matrix = reinterpret_cast<int32_t *>(av_stream_new_side_data(videoOut, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return false;
        // Written so that the MP4 reader (ours, players, ffprobe) finds the turn the
        // source asked for: libavformat 5.1's MP4 writer stores this matrix transposed
        // against what its reader gives back, so the angle goes in with the reader's sign.
        av_display_rotation_set(matrix, rotation);
    }
    AVStream *audioOut = nullptr;
    MovieAudioTranscoder audioTranscoder;
    if (audioIndex >= 0) {
        audioOut = avformat_new_stream(raw, nullptr);
        if (!audioOut)
            return false;
        if (copyAudio) {
            if (avcodec_parameters_copy(audioOut->codecpar, in->streams[audioIndex]->codecpar) < 0)
                return false;
            audioOut->codecpar->codec_tag = 0;
            audioOut->time_base = in->streams[audioIndex]->time_base;
        } else if (!audioTranscoder.open(raw, in->streams[audioIndex], audioOut)) {
            // No mute movie in place of one with sound: the export fails.
            return false;
        }
    }

    if (avio_open(&raw->pb, QFile::encodeName(target).constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    AVDictionary *options = nullptr;
    // Moves the index to the front of the file when the trailer is written, so playback can begin
    // before the whole file has arrived.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(raw, &options);
    av_dict_free(&options);
    if (header < 0)
        return false;

    MoviePacket packet(av_packet_alloc());
    if (!packet)
        return false;
    int read = 0;
    while ((read = av_read_frame(in.get(), packet.get())) >= 0) {
        // Packets of streams that were not chosen, such as subtitles or a second sound track,
        // match no branch below and are dropped.
        const int index = packet->stream_index;
        bool ok = true;
        if (index == videoIndex && !copyVideo) {
            ok = transcoder.feed(packet.get());
        } else if (audioOut && index == audioIndex && !copyAudio) {
            ok = audioTranscoder.feed(packet.get());
        } else if (index == videoIndex || (audioOut && index == audioIndex)) {
            AVStream *from = in->streams[index];
            AVStream *to = index == videoIndex ? videoOut : audioOut;
            av_packet_rescale_ts(packet.get(), from->time_base, to->time_base);
            packet->stream_index = to->index;
            // The byte position refers to the source file, so it is marked unknown for the new
            // one.
            packet->pos = -1;
            ok = av_interleaved_write_frame(raw, packet.get()) >= 0;
        }
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    // The loop ends on any negative result, but only a true end of file counts as success; a read
    // error must not pass for a complete movie.
    if (read != AVERROR_EOF)
        return false;
    // The transcoders still hold frames and samples back, and these have to be written before the
    // trailer closes the movie.
    if (!copyVideo && !transcoder.feed(nullptr))
        return false;
    if (audioOut && !copyAudio && !audioTranscoder.feed(nullptr))
        return false;
    // Closing is part of the result because buffered data may fail to reach the disk only then.
    // `avio_closep` also nulls `pb`, so the deleter does not close it a second time.
    return av_write_trailer(raw) >= 0 && avio_closep(&raw->pb) >= 0;
}

// Returns the first picture the decoder hands out, turned upright, or a null image on failure.
QImage movieDecodeFirstFrame(const QString &path)
{
    MovieInput in = movieOpen(path);
    if (!in)
        return {};
    const int index = movieVideoStream(in.get());
    if (index < 0)
        return {};
    MovieCodec decoder = movieOpenDecoder(in->streams[index]);
    MovieFrame frame(av_frame_alloc());
    MoviePacket packet(av_packet_alloc());
    if (!decoder || !frame || !packet)
        return {};
    bool got = false;
    bool draining = false;
    while (!got) {
        if (!draining) {
            const int read = av_read_frame(in.get(), packet.get());
            // A failed read is taken as the end of the input. The null packet makes the decoder
            // release frames it was holding back, without which a movie of a single frame could
            // give no picture.
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == index)
                    avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0)
            got = true;
        else if (received != AVERROR(EAGAIN) || draining)
            return {};
    }
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    MovieScaler scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                      frame->height, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler || image.isNull())
        return {};
    // Format_RGB32 and AV_PIX_FMT_RGB32 both store a pixel as one 32-bit value in the machine's
    // byte order, so the scaler can write straight into the image. QImage may pad its lines, hence
    // the stride from `bytesPerLine`.
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) < 0)
        return {};
    const int rotation = movieRotation(in->streams[index]);
    return rotation ? image.transformed(QTransform().rotate(rotation)) : image;
}


// A quick check that reads only stream information and decodes nothing for output. It does not
// look at the sound, so movieWrite can still fail after a true answer.
bool movieCanExport(const QString &input)
{
    MovieInput in = movieOpen(input);
    if (!in)
        return false;
    const int index = movieVideoStream(in.get());
    if (index < 0)
        return false;
    const AVCodecID codec = in->streams[index]->codecpar->codec_id;
    return movieMp4Carries(codec) || (avcodec_find_decoder(codec) && movieVideoEncoder());
}

} // namespace

} // namespace platform

// C linkage keeps the exported name unmangled, so it can be looked up by that name once the
// library is open. The functions in the table have internal linkage and are reached from outside
// through these pointers.
extern "C" Q_DECL_EXPORT const platform::MovieExportModule *brightwickMovieExportModule()
{
    // The table is static, so the returned pointer stays valid as long as the library is loaded,
    // and the caller must not free it. The entries are matched by position, so their order
    // matters.
    static const platform::MovieExportModule module{&platform::movieCanExport, &platform::movieWrite,
                                                    &platform::movieDecodeFirstFrame};
    return &module;
}
