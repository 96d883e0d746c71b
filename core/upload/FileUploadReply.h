#pragma once

// What the upload handler's answer means. The handler answers a stored file's id as the
// whole plain body; anything that does not look like one (an error page, a blank body, a
// reply with an error status) means nothing was stored.
//
//   if (const auto id = FileUploadReply::fileId(request.statusCode(), request.responseData()))
//       fileIds << *id;

#include <QByteArray>
#include <QString>

#include <optional>

class FileUploadReply {
public:
    FileUploadReply() = delete;

    static constexpr int kMaxIdLength = 128;

    // The id: a 2xx reply whose body, without surrounding white space, is 1 to
    // kMaxIdLength characters with no control character and no "<". Otherwise nothing.
    static std::optional<QString> fileId(int statusCode, const QByteArray &body);
};
