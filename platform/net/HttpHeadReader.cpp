/*
 * Turns a stream of head lines into the status and headers of the final reply. A status line opens
 * a head and clears the headers of the one before; an empty line closes it, and the closed head is
 * either skipped or kept as final. A status of 0 means that no head is open, so the next line must
 * be a status line. Failure is lasting: once a line is refused, later ones return Invalid.
 * announcedLength() reads the kept head, so it is meant for use after Step::Final.
 */
#include "platform/net/HttpHeadReader.h"

namespace platform {

HttpHeadReader::Step HttpHeadReader::readLine(const QByteArray &raw)
{
    if (m_failed)
        return Step::Invalid;
    // Counted with line endings and across all heads, so a long chain of redirects uses up the
    // same allowance.
    m_bytes += raw.size();
    if (m_bytes > m_maxBytes) {
        m_failed = true;
        return Step::TooLong;
    }
    // Trailers count towards the bound and are kept no further.
    if (m_final)
        return Step::More;
    QByteArray line = raw;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        m_status = statusOf(line);
        m_headers.clear();
        if (m_status == 0) {
            m_failed = true;
            return Step::Invalid;
        }
        return Step::More;
    }
    if (m_status == 0) {
        m_failed = true;
        return Step::Invalid;
    }
    if (line.isEmpty()) {
        // Where two lengths disagree, the reply's end (and with it where the next reply on
        // the connection starts) cannot be told.
        if (!lengthsAgree()) {
            m_failed = true;
            return Step::Invalid;
        }
        // A 3xx reply without a Location, such as 304, has nowhere to lead and counts as final.
        const bool interim = m_status < 200;
        const bool redirect = m_status >= 300 && m_status < 400 && !valueOf(m_headers, "Location").isEmpty();
        if (interim || redirect) {
            m_status = 0;
            m_headers.clear();
            return Step::Skipped;
        }
        m_final = true;
        return Step::Final;
    }
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, or with nothing before it, is dropped without failing the transfer.
    // A name with inner white space is dropped too, and stray line breaks in a value become
    // spaces.
    if (colon > 0) {
        QByteArray name = line.left(colon).trimmed();
        if (!name.isEmpty() && !name.contains(' ') && !name.contains('\t') && !name.contains('\r') && !name.contains('\n'))
            m_headers.append({name, line.mid(colon + 1).trimmed().replace('\r', ' ').replace('\n', ' ')});
    }
    return Step::More;
}

// Lengths are compared as text, so "5" and "05" disagree. A head without the header agrees.
bool HttpHeadReader::lengthsAgree() const
{
    QByteArray first;
    for (const auto &[name, value] : m_headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // "Content-Length: 5, 5" repeats one length, as two lines of it do.
        for (const QByteArray &part : value.split(',')) {
            const QByteArray length = part.trimmed();
            if (first.isEmpty())
                first = length;
            else if (length != first)
                return false;
        }
    }
    return true;
}

// "HTTP/2 404" splits into two parts and gives 404. "HTTP/1.1 20 OK" gives 0, because the code
// must have three characters.
int HttpHeadReader::statusOf(const QByteArray &line)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/") || parts[1].size() != 3)
        return 0;
    bool ok = false;
    const int status = parts[1].toInt(&ok);
    return ok && status >= 100 && status <= 999 && parts[1].at(0) >= '1' && parts[1].at(0) <= '9' ? status : 0;
}

qint64 HttpHeadReader::announcedLength(const QByteArray &method, bool *ok) const
{
    *ok = true;
    const bool noBody = method == "HEAD" || m_status == 204 || m_status == 304;
    const bool chunked = valueOf(m_headers, "Transfer-Encoding").toLower().contains("chunked");
    // Lengths that disagree never reach here (readLine refuses them); a repeated one counts once.
    const QByteArray declared = valueOf(m_headers, "Content-Length").split(',').first().trimmed();
    // Here -1 comes with *ok true, meaning the length is unknown. Chunked coding wins over a
    // declared length. A value such as "12x" or "-5" gives -1 with *ok false instead.
    if (noBody || chunked || declared.isEmpty())
        return -1;
    const qint64 length = declared.toLongLong(ok);
    if (!*ok || length < 0) {
        *ok = false;
        return -1;
    }
    return length;
}

qint64 HttpHeadReader::totalFromContentRange(const QByteArray &value)
{
    const qsizetype slash = value.lastIndexOf('/');
    if (slash < 0)
        return -1;
    bool ok = false;
    const qint64 total = value.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok && total >= 0 ? total : -1;
}

QByteArray HttpHeadReader::valueOf(const HttpHeaders &headers, const char *name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace platform
