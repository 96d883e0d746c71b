/*
 * Undoes the codings named in a Content-Encoding header, one after another, with the output of one
 * step as the input of the next. Compressed steps go through a single zlib loop that differs by
 * the wrapper it expects. The size limits are checked as output grows, so an oversized body is
 * dropped early. A failed step gives nothing for the whole body, not the part decoded so far.
 */
#include "platform/net/HttpContentDecoding.h"

#include <QList>

#include <climits>

#include <zlib.h>

namespace platform {

namespace {

// The limits Qt's own decoder applies, kept now that the app decodes.
constexpr qsizetype kContentDecodingBombSize = 10 * 1024 * 1024;
// Both limits must be passed. A 100 KiB body may grow to 10 MiB, while a 1 MiB body may grow to 40
// MiB.
constexpr qsizetype kContentDecodingBombRatio = 40;

enum class ContentCoding { Gzip, Zlib, RawDeflate };

// Tests the two-byte zlib header: method 8 in the low four bits, a window size of at most 7 above
// it, and a checksum. For 0x78 0x9C the value is 30876, which is 31 * 996, so it passes.
bool contentDecodingHasZlibHeader(const QByteArray &body)
{
    if (body.size() < 2)
        return false;
    const auto first = uchar(body[0]), second = uchar(body[1]);
    return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

std::optional<QByteArray> contentDecodingInflate(const QByteArray &body, ContentCoding coding, qsizetype maxSize)
{
    // zlib counts its input in an unsigned int, so a longer body would be cut by the cast below.
    if (quint64(body.size()) > quint64(UINT_MAX))
        return std::nullopt;
    z_stream stream{};
    // zlib reads the wrapper from this number: 16 added means gzip, a plain value means zlib, and
    // a negative one means a bare stream.
    const int windowBits = coding == ContentCoding::Gzip ? 16 + MAX_WBITS
                           : coding == ContentCoding::Zlib ? MAX_WBITS
                                                           : -MAX_WBITS;
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    stream.avail_in = uInt(body.size());
    int status = Z_OK;
    char chunk[16384];
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // An empty body ends here with Z_BUF_ERROR. So does a cut stream whose last output filled
        // the chunk exactly, since the next call can make no progress.
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        const bool bomb = out.size() > kContentDecodingBombSize && out.size() > kContentDecodingBombRatio * body.size();
        if (bomb || (maxSize >= 0 && out.size() > maxSize)) {
            status = Z_DATA_ERROR;
            break;
        }
        // Z_OK with nothing left to read and room left over: the stream was cut short.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_BUF_ERROR;
    }
    // Input left after the end of the stream fails, which includes a second gzip member.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> HttpContentDecoding::decode(const QByteArray &body, const QByteArray &contentEncoding,
                                                      qsizetype maxSize)
{
    // Codings are listed in the order they were applied, so they come off last first.
    QList<QByteArray> codings = contentEncoding.toLower().split(',');
    QByteArray decoded = body;
    // For "deflate, gzip" the gzip layer comes off first and the deflate layer after it. An
    // unknown coding leaves step empty and ends the decoding.
    for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
        const QByteArray coding = it->trimmed();
        std::optional<QByteArray> step;
        if (coding.isEmpty() || coding == "identity")
            step = decoded;
        else if (coding == "gzip" || coding == "x-gzip")
            step = contentDecodingInflate(decoded, ContentCoding::Gzip, maxSize);
        else if (coding == "deflate")
            step = contentDecodingInflate(decoded,
                                          contentDecodingHasZlibHeader(decoded) ? ContentCoding::Zlib : ContentCoding::RawDeflate,
                                          maxSize);
        if (!step || (maxSize >= 0 && step->size() > maxSize))
            return std::nullopt;
        decoded = std::move(*step);
    }
    return decoded;
}

} // namespace platform
