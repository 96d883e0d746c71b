// The upload handler's answer: the first byte picks the HTTP status, the rest is the body.
// An id comes only from a 2xx status, is the same for the same answer, and is 1 to 128
// characters without surrounding blanks, control characters or "<".

#include "fuzz/FuzzTarget.h"

#include "core/upload/FileUploadReply.h"

BW_FUZZ_TARGET(file_upload_reply)
{
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 201, 204, 299, 300, 302, 400, 404, 500, 0};
    const int status = statuses[data[0] % (sizeof statuses / sizeof statuses[0])];
    const QByteArray body = fuzzsupport::bytes(data + 1, size - 1);
    const auto id = FileUploadReply::fileId(status, body);
    BW_FUZZ_CHECK(id == FileUploadReply::fileId(status, body));
    if (!id)
        return 0;
    BW_FUZZ_CHECK(status >= 200 && status < 300);
    BW_FUZZ_CHECK(!id->isEmpty() && id->size() <= FileUploadReply::kMaxIdLength);
    BW_FUZZ_CHECK(*id == id->trimmed());
    for (const QChar c : *id)
        BW_FUZZ_CHECK(c != QLatin1Char('<') && c.category() != QChar::Other_Control);
    return 0;
}
