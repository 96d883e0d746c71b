#include "tools/devserver/MultipartBody.h"

namespace devserver {

namespace {

const QByteArray kCrlf("\r\n");

bool startsWithCi(const QByteArray &line, const char *prefix)
{
    return line.toLower().startsWith(QByteArray(prefix).toLower());
}

// name="..." may hold a JSON text with quotes of its own (the head-photo upload names its
// part so), so the value runs to the quote before "; filename=" or to the line's last quote.
void readDisposition(const QByteArray &line, MultipartPart *part)
{
    int nameAt = -1;
    for (int from = 0; (from = line.indexOf("name=\"", from)) >= 0; ++from) {
        if (from < 4 || line.mid(from - 4, 4).toLower() != "file") {
            nameAt = from + 6;
            break;
        }
    }
    const int fileAt = line.indexOf("; filename=\"", nameAt < 0 ? 0 : nameAt);
    const int lastQuote = line.lastIndexOf('"');
    if (nameAt >= 0) {
        const int nameEnd = fileAt >= 0 ? fileAt - 1 : lastQuote;
        if (nameEnd >= nameAt && line.at(nameEnd) == '"')
            part->name = QString::fromUtf8(line.mid(nameAt, nameEnd - nameAt));
    }
    if (fileAt >= 0) {
        const int start = fileAt + 12;
        if (lastQuote >= start)
            part->fileName = QString::fromUtf8(line.mid(start, lastQuote - start));
    }
}

std::optional<MultipartPart> parsePart(const QByteArray &raw)
{
    MultipartPart part;
    int pos = 0;
    bool sawDisposition = false;
    // Header lines: the disposition, then only headers a part may carry; anything else
    // is already the value.
    while (true) {
        const int end = raw.indexOf(kCrlf, pos);
        if (end < 0)
            break;
        const QByteArray line = raw.mid(pos, end - pos);
        if (startsWithCi(line, "Content-Disposition:")) {
            readDisposition(line, &part);
            sawDisposition = true;
        } else if (startsWithCi(line, "Content-Type:")) {
            part.contentType = QString::fromLatin1(line.mid(13).trimmed());
        } else if (!startsWithCi(line, "Content-Transfer-Encoding:")) {
            break;
        }
        pos = end + 2;
    }
    if (!sawDisposition || part.name.isEmpty())
        return std::nullopt;
    if (raw.mid(pos, 2) == kCrlf)
        pos += 2;
    part.data = raw.mid(pos);
    return part;
}

} // namespace

QByteArray MultipartBody::boundary(const QByteArray &contentType)
{
    const int at = contentType.toLower().indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray value = contentType.mid(at + 9);
    const int semicolon = value.indexOf(';');
    if (semicolon >= 0)
        value.truncate(semicolon);
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

std::optional<QList<MultipartPart>> MultipartBody::parse(const QByteArray &body, const QByteArray &boundary)
{
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = kCrlf + "--" + boundary;
    // A standard body starts with the delimiter itself, without the CRLF before it.
    const QByteArray data = body.startsWith(delimiter) ? body : kCrlf + body;
    if (!data.startsWith(delimiter))
        return std::nullopt;

    QList<MultipartPart> parts;
    int pos = int(delimiter.size());
    while (true) {
        if (data.mid(pos, 2) == "--" || pos >= data.size())
            return parts;
        if (data.mid(pos, 2) != kCrlf)
            return std::nullopt;
        pos += 2;
        if (pos >= data.size())
            return parts;                           // the app's body ends with a full delimiter line
        const int next = data.indexOf(delimiter, pos);
        if (next < 0)
            return std::nullopt;                    // a part without its delimiter: cut short
        const auto part = parsePart(data.mid(pos, next - pos));
        if (!part)
            return std::nullopt;
        parts << *part;
        pos = next + int(delimiter.size());
    }
}

} // namespace devserver
