/*
 * Tests an answer's status, trimmed length and characters in turn; the first failure yields
 * nothing.
 */
#include "core/upload/FileUploadReply.h"

std::optional<QString> FileUploadReply::fileId(int statusCode, const QByteArray &body)
{
    if (statusCode < 200 || statusCode > 299)
        return std::nullopt;
    const QString id = QString::fromUtf8(body).trimmed();
    if (id.isEmpty() || id.size() > kMaxIdLength)
        return std::nullopt;
    for (const QChar c : id) {
        // Outer line breaks are already trimmed, so only inner ones reject here.
        if (c.category() == QChar::Other_Control || c == QLatin1Char('<'))
            return std::nullopt;
    }
    return id;
}
