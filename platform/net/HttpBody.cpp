/*
 * Builds the bytes a form request sends, either as one URL-encoded line or as multipart parts. For
 * multipart, boundaryFor() runs first and its result goes to multipart() with the same fields and
 * files, since the boundary was checked against those values. The functions keep no state.
 */
#include "platform/net/HttpBody.h"

#include <QRandomGenerator>

namespace platform {

namespace {

// Writes the delimiter line, the part's headers and the blank line that ends them. The caller
// appends the content and its closing CRLF. An empty contentType leaves that header out, as text
// fields do.
void appendPartHeader(QByteArray &body, const QByteArray &boundary, const QByteArray &disposition,
                      const QByteArray &contentType)
{
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; " + disposition + "\r\n";
    if (!contentType.isEmpty())
        body += "Content-Type: " + contentType + "\r\n";
    body += "\r\n";
}

} // namespace

QByteArray HttpBody::percentEncode(const QString &text)
{
    // Qt's default keeps exactly the unreserved set and writes upper-case hex digits.
    return text.toUtf8().toPercentEncoding();
}

// A field "a b" with value "1&2" becomes "a%20b=1%262", so separators inside a value cannot be
// taken for real ones. No fields give an empty body.
QByteArray HttpBody::urlEncodedForm(const HttpFormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += percentEncode(name) + '=' + percentEncode(value);
    }
    return out;
}

QByteArray HttpBody::multipart(const HttpFormFields &fields, const QList<HttpFilePart> &files,
                               const QByteArray &boundary)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        appendPartHeader(body, boundary, "name=\"" + name.toUtf8() + '"', {});
        body += value.toUtf8() + "\r\n";
    }
    for (const HttpFilePart &file : files) {
        const QByteArray type = file.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                           : file.contentType.toUtf8();
        appendPartHeader(body, boundary,
                         "name=\"" + file.partName.toUtf8() + "\"; filename=\"" + file.fileName.toUtf8() + '"',
                         type);
        body += file.data + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

QByteArray HttpBody::boundaryFor(const HttpFormFields &fields, const QList<HttpFilePart> &files)
{
    for (;;) {
        // Two random 64-bit numbers in hex, up to 32 digits. A clash is very unlikely, so the loop
        // normally runs once.
        const QByteArray boundary = "Boundary-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
            + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        bool clash = false;
        for (const auto &field : fields)
            clash = clash || field.second.toUtf8().contains(boundary);
        for (const auto &file : files)
            clash = clash || file.data.contains(boundary);
        if (!clash)
            return boundary;
    }
}

} // namespace platform
