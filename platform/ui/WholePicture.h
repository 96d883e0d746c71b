#pragma once

// Whether a picture's bytes reach the end of the picture. Qt's readers draw a picture cut
// short and call it read (a JPEG with its missing rows grey), so a PNG or a JPEG counts as
// whole only when it also reaches the mark that ends its data: a picture cut by a crash, a
// full disk or a closing server is told from one that arrived.
//
//   const QImage picture = WholePicture::decode(bytes);   // null unless whole

#include <QByteArray>
#include <QImage>

namespace platform {

class WholePicture {
public:
    WholePicture() = delete;

    // The picture the bytes hold, null when they hold none; `whole` (when given) tells
    // whether they reach the picture's end.
    static QImage decode(const QByteArray &bytes, bool *whole);
    // The picture only when the bytes are whole, else null.
    static QImage decode(const QByteArray &bytes);
};

} // namespace platform
