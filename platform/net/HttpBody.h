#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

// One file part of a multipart form.
struct HttpFilePart {
    QByteArray data;
    QString fileName;
    QString contentType;
    QString partName;
};

using HttpFormFields = QList<QPair<QString, QString>>;

// The bodies a form request sends.
class HttpBody {
public:
    // UTF-8, every byte outside A-Z a-z 0-9 - . _ ~ as "%XX" (upper-case hex).
    static QByteArray percentEncode(const QString &text);
    // "name=value&..." with both sides percent-encoded, in the given order.
    static QByteArray urlEncodedForm(const HttpFormFields &fields);
    // A multipart/form-data body: the fields as text parts, then the files, then the
    // closing delimiter. Part names and file names are written byte for byte (UTF-8):
    // some server contracts put JSON text, quotes included, into a part's name.
    static QByteArray multipart(const HttpFormFields &fields, const QList<HttpFilePart> &files,
                                const QByteArray &boundary);
    // A boundary that does not occur in any of the data.
    static QByteArray boundaryFor(const HttpFormFields &fields, const QList<HttpFilePart> &files);
};

} // namespace platform
