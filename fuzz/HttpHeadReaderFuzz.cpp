// The head reader of the network thread, fed a reply's head lines as the network library
// hands them over (each line with its line end). Whatever arrives: a status is one of
// 100 to 999; a kept header has a name with no colon, space or line break and a value with
// no line break; the final head is a reply's (2xx, 4xx, ... or a 3xx without Location),
// the reader refuses exactly when the lines together pass its bound, never before, and a final
// head's Content-Lengths all name one length.

#include "fuzz/FuzzTarget.h"

#include "platform/net/HttpHeadReader.h"

#include <QSet>

BW_FUZZ_TARGET(http_head_reader)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    // A bound of a few hundred bytes, so that inputs reach it.
    const qint64 bound = input.isEmpty() ? 0 : 64 + qint64(quint8(input.at(0))) * 4;
    platform::HttpHeadReader reader(bound);
    qint64 fed = 0;
    bool refused = false;
    qsizetype at = 0;
    while (at < input.size() && !refused) {
        const qsizetype end = input.indexOf('\n', at);
        const QByteArray line = input.mid(at, end < 0 ? -1 : end - at + 1);
        at += line.size();
        fed += line.size();
        const bool wasFinal = reader.finalSeen();
        const auto step = reader.readLine(line);
        BW_FUZZ_CHECK((step == platform::HttpHeadReader::Step::TooLong) == (fed > bound));
        refused = step == platform::HttpHeadReader::Step::TooLong || step == platform::HttpHeadReader::Step::Invalid;
        if (wasFinal && !refused)
            BW_FUZZ_CHECK(step == platform::HttpHeadReader::Step::More);
        if (step == platform::HttpHeadReader::Step::Final) {
            const int status = reader.status();
            BW_FUZZ_CHECK(status >= 200 && status <= 999);
            BW_FUZZ_CHECK(!(status >= 300 && status < 400)
                          || platform::HttpHeadReader::valueOf(reader.headers(), "Location").isEmpty());
            QSet<QByteArray> lengths;
            for (const auto &[name, value] : reader.headers()) {
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                    for (const QByteArray &part : value.split(','))
                        lengths.insert(part.trimmed());
                }
            }
            BW_FUZZ_CHECK(lengths.size() <= 1);
        }
        for (const auto &[name, value] : reader.headers()) {
            BW_FUZZ_CHECK(!name.isEmpty());
            BW_FUZZ_CHECK(!name.contains(':') && !name.contains(' ') && !name.contains('\t') && !name.contains('\r') && !name.contains('\n'));
            BW_FUZZ_CHECK(!value.contains('\r') && !value.contains('\n'));
        }
        if (reader.status() != 0)
            BW_FUZZ_CHECK(reader.status() >= 100 && reader.status() <= 999);
        BW_FUZZ_CHECK(reader.bytesRead() == fed);
    }
    bool ok = false;
    const qint64 length = reader.announcedLength("GET", &ok);
    BW_FUZZ_CHECK(ok ? length >= -1 : length == -1);
    BW_FUZZ_CHECK(platform::HttpHeadReader::totalFromContentRange(input) >= -1);
    return 0;
}
