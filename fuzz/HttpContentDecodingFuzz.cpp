// The decoder of compressed reply bodies. Any body in any coding either decodes or gives
// nothing, the same again for the same bytes; a coding it was not made for never decodes.
// The rest of the input, put through zlib's own encoder as gzip, zlib and bare deflate,
// decodes back to itself, and never once it is cut short or has a byte after its end; with a
// ceiling on the decoded size, only while it fits.
//
// Input: one byte choosing the coding of the whole input, then the bytes.

#include "fuzz/FuzzTarget.h"

#include "platform/net/HttpContentDecoding.h"

#include <zlib.h>

namespace {

QByteArray contentDecodingFuzzEncode(const QByteArray &plain, int windowBits)
{
    z_stream stream{};
    BW_FUZZ_CHECK(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    BW_FUZZ_CHECK(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

BW_FUZZ_TARGET(http_content_decoding)
{
    using platform::HttpContentDecoding;
    if (size < 1)
        return 0;
    static const QByteArray codings[] = {"gzip", "deflate", "identity", "", "br", "gzip, deflate", "x-gzip", "compress"};
    const QByteArray coding = codings[data[0] % std::size(codings)];
    const QByteArray body = fuzzsupport::bytes(data + 1, size - 1);

    const std::optional<QByteArray> decoded = HttpContentDecoding::decode(body, coding);
    BW_FUZZ_CHECK(HttpContentDecoding::decode(body, coding) == decoded);
    if (coding == "identity" || coding.isEmpty())
        BW_FUZZ_CHECK(decoded == body);
    if (coding == "br" || coding == "compress")
        BW_FUZZ_CHECK(!decoded);

    const struct {
        const char *name;
        int windowBits;
    } containers[] = {{"gzip", 16 + MAX_WBITS}, {"deflate", MAX_WBITS}, {"deflate", -MAX_WBITS}};
    for (const auto &container : containers) {
        const QByteArray encoded = contentDecodingFuzzEncode(body, container.windowBits);
        BW_FUZZ_CHECK(HttpContentDecoding::decode(encoded, container.name) == body);
        BW_FUZZ_CHECK(!HttpContentDecoding::decode(encoded + body.left(1) + '\0', container.name));
        BW_FUZZ_CHECK(!HttpContentDecoding::decode(encoded.chopped(1), container.name));
        // A ceiling lets through a body of its size and nothing a byte larger.
        BW_FUZZ_CHECK(HttpContentDecoding::decode(encoded, container.name, body.size()) == body);
        BW_FUZZ_CHECK(body.isEmpty() || !HttpContentDecoding::decode(encoded, container.name, body.size() - 1));
    }
    return 0;
}
