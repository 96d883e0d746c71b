#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace devserver {

struct MultipartPart {
    QString name;
    QString fileName;     // empty for a text field
    QString contentType;
    QByteArray data;
};

// A tolerant reader of multipart/form-data bodies. Besides the standard layout it reads
// the layout the app's upload form writes: a leading CRLF before the first delimiter,
// text parts whose value follows the header line without an empty line, and no closing
// "--" after the last delimiter.
class MultipartBody {
public:
    // The boundary parameter of a Content-Type header, unquoted; empty when absent.
    static QByteArray boundary(const QByteArray &contentType);
    // The parts, or nothing when the body does not have the layout.
    static std::optional<QList<MultipartPart>> parse(const QByteArray &body, const QByteArray &boundary);
};

} // namespace devserver
