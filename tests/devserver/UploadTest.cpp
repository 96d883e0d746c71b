/*
 * Posts uploads to the SOAP service's handler and follows them into the store and back out over
 * HTTP. The reply body links the steps: it holds the new upload's id, the id finds the record in
 * server.uploads(), and the record names the files to fetch under /files/. A refused upload is
 * recognised by an empty body. Request bodies are put together by hand to copy the irregular form,
 * or by httplib for a regular one.
 */
#include "DevServerFixture.h"

#include "support/TestSupport.h"

#include "tools/devserver/UploadStore.h"

#include <QImage>

namespace {

const QString kUploadSoap = QStringLiteral("SOAP");

QByteArray jpegBytes(int width, int height)
{
    return testsupport::imageBytes(QColor(200, 120, 40), QSize(width, height), "JPEG", 20);
}

// The upload form's body byte for byte: a leading delimiter line, "UserID" with an empty
// line, the thumbnail sizes without one, the file part, and a last delimiter with no "--".
QByteArray uploadBody(const QByteArray &userId, const QByteArray &file)
{
    // The delimiter is CRLF, two dashes, the boundary of six stars and CRLF: 12 bytes, which is
    // the length the cut-short case chops off.
    const QByteArray d = "\r\n--******\r\n";
    return d + "Content-Disposition: form-data; name=\"UserID\"\r\n\r\n" + userId + d
           + "Content-Disposition: form-data; name=\"ThumbnailWidth\"\r\n160" + d
           + "Content-Disposition: form-data; name=\"ThumbnailHeight\"\r\n160" + d
           + "Content-Disposition: form-data; name=\"file\"; filename=\"picture.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
           + file + d;
}

} // namespace

TEST_F(DevServerFixture, UploadHandlerStoresThePictureAndServesItBack)
{
    const QByteArray picture = jpegBytes(400, 300);
    const auto result = client(kUploadSoap).Post("/FileUploadHandler.ashx", uploadBody("10001$11000000", picture).toStdString(),
                                           "multipart/form-data; boundary=******");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const QString id = QString::fromStdString(result->body);
    ASSERT_FALSE(id.isEmpty());

    const auto stored = server.uploads().byId(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->userId, QStringLiteral("10001$11000000"));
    const auto served = get(kUploadSoap, "/files/" + stored->fileName.toStdString());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    // The picture must come back byte for byte, so storing it re-encoded would fail here.
    EXPECT_EQ(QByteArray::fromStdString(served->body), picture);

    const auto thumb = get(kUploadSoap, "/files/" + stored->thumbnailName.toStdString());
    ASSERT_TRUE(thumb);
    // The size asked for in the form is met exactly: a 400x300 picture scaled in proportion would
    // come out as 160x120 and fail.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(thumb->body)).size(), QSize(160, 160));

    // Both ends of a byte range are inclusive, so 10-19 means ten bytes, the same as mid(10, 10).
    const auto range = client(kUploadSoap).Get("/files/" + stored->fileName.toStdString(), {{"Range", "bytes=10-19"}});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->status, 206);
    EXPECT_EQ(QByteArray::fromStdString(range->body), picture.mid(10, 10));
}

TEST_F(DevServerFixture, UploadHandlerAnswersEmptyWhenNothingIsStored)
{
    const QByteArray picture = jpegBytes(20, 20);
    QByteArray cut = uploadBody("10001$11000000", picture);
    cut.chop(12);   // the last delimiter line is missing: the file part never ends
    const std::pair<const char *, QByteArray> cases[] = {
        {"unknown user", uploadBody("55555$11000000", picture)},
        {"no user", uploadBody("", picture)},
        {"no file", QByteArray("\r\n--******\r\nContent-Disposition: form-data; name=\"UserID\"\r\n\r\n10001\r\n--******\r\n")},
        {"cut short", cut},
        {"not multipart", QByteArray("hello")},
    };
    for (const auto &[what, body] : cases) {
        SCOPED_TRACE(what);
        const auto result = client(kUploadSoap).Post("/FileUploadHandler.ashx", body.toStdString(),
                                               "multipart/form-data; boundary=******");
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->body.empty()) << result->body;
    }
    // The path tries to climb out of the files folder and must find nothing.
    const auto missing = get(kUploadSoap, "/files/../../etc/passwd");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(DevServerFixture, UploadHandlerTakesAStandardMultipartVoiceClip)
{
    // Each item is name, content, file name and content type; httplib frames them with a boundary
    // of its own, so the handler is also tried without the form's quirks.
    httplib::MultipartFormDataItems items{{"UserID", "10002$11000000", "", ""},
                                          {"SoundDuration", "4", "", ""},
                                          {"file", "ID3-not-really-mp3", "downloadFile.mp3", "audio/mpeg"}};
    const auto result = client(kUploadSoap).Post("/FileUploadHandler.ashx", items);
    ASSERT_TRUE(result);
    const auto stored = server.uploads().byId(QString::fromStdString(result->body));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->fileName.endsWith(QStringLiteral(".mp3")));
    // A sound has no picture to scale down, so the record's thumbnail name is empty.
    EXPECT_TRUE(stored->thumbnailName.isEmpty());
    const auto served = get(kUploadSoap, "/files/" + stored->fileName.toStdString());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, "ID3-not-really-mp3");
    EXPECT_EQ(served->get_header_value("Content-Type"), "audio/mpeg");
}
