/*
 * Checks the multipart upload body byte by byte, the host it is posted to, and which answers count
 * as a stored file's id. Small helpers assemble the expected bodies, and send() runs a real
 * request against the fixture's fake hosts, so a body is compared both as built and as received.
 * The reply tests then cover status codes, odd bodies and broken connections. A last test covers
 * reading the file to upload from disk.
 */
#include "core_requests/RequestFixture.h"

#include "core/upload/FileUploadForm.h"
#include "core/upload/FileUploadReply.h"
#include "platform/net/HttpRequest.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryFile>

#include <optional>

using testsupport::FakeReply;
using Upload = FileUploadForm::Upload;

namespace {

// The handler's layout written out by hand: D = CRLF "--******" CRLF; "UserID" with an
// empty line, the number parts without one, the file part, a last D and nothing after it.
const QByteArray kD = "\r\n--******\r\n";

// Each part brings its own closing delimiter, so a body is one leading kD followed by the parts in
// order.
QByteArray userPart(const QByteArray &id)
{
    return "Content-Disposition: form-data; name=\"UserID\"\r\n\r\n" + id + kD;
}

QByteArray numberPart(const QByteArray &name, const QByteArray &value)
{
    return "Content-Disposition: form-data; name=\"" + name + "\"\r\n" + value + kD;
}

// The bytes go in raw, with no escaping or transfer encoding.
QByteArray filePart(const QByteArray &fileName, const QByteArray &type, const QByteArray &bytes)
{
    return "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName + "\"\r\nContent-Type: " + type
           + "\r\n\r\n" + bytes + kD;
}

// The seconds matter to the voice clip alone; the other cases pass 0 and expect no duration part.
struct UploadCase {
    const char *what;
    Upload upload;
    int seconds;
    QByteArray expected;  // for user 12345$44000000 and file bytes "<FILE>"
};


} // namespace

class FileUploadFormTest : public RequestFixture {
protected:
    // Sends the request and waits for its end; true when it finished (any status).
    static bool send(const platform::HttpRequestPtr &request)
    {
        // Stays empty until a callback runs, which lets the wait tell "no answer yet" from
        // "failed". A timeout ends up as false, the same as a failure.
        std::optional<bool> finished;
        request->setFinishedCallback([&](platform::HttpRequest &) { finished = true; });
        request->setFailedCallback([&](platform::HttpRequest &) { finished = false; });
        request->startAsynchronous();
        testsupport::waitFor([&] { return finished.has_value(); }, std::chrono::seconds(15));
        return finished.value_or(false);
    }
};

TEST_F(FileUploadFormTest, EveryUploadGoesOutByteForByteInItsFieldOrder)
{
    // The content holds the delimiter itself and a zero byte, to show that file bytes pass through
    // unchanged.
    static const char raw[] = "<FILE>\r\n--******\r\n\0tail";
    // The explicit size keeps what follows the zero byte and drops only the literal's own
    // terminator: 23 bytes, where a plain C string would stop at 18.
    const QByteArray file(raw, sizeof raw - 1);
    // The user id and the province code given to logIn below, joined by a dollar sign.
    const QByteArray id = "12345$44000000";
    // Field order is part of the expectation: the teacher-comment photo puts the user before both
    // thumbnail sizes, while the other two photo kinds put the user between width and height.
    const QList<UploadCase> cases = {
        {"teacher-comment photo", Upload::TeacherCommentPhoto, 0,
         kD + userPart(id) + numberPart("ThumbnailWidth", "160") + numberPart("ThumbnailHeight", "160")
             + filePart("picture.jpg", "image/jpeg", file)},
        {"album or moment photo", Upload::FeedPhoto, 0,
         kD + numberPart("ThumbnailWidth", "160") + userPart(id) + numberPart("ThumbnailHeight", "160")
             + filePart("picture.jpg", "image/jpeg", file)},
        {"pick-up photo", Upload::PickUpPhoto, 0,
         kD + numberPart("ThumbnailWidth", "195") + userPart(id) + numberPart("ThumbnailHeight", "147")
             + filePart("picture.jpg", "image/jpeg", file)},
        {"voice clip of 7 s", Upload::VoiceClip, 7,
         kD + userPart(id) + numberPart("SoundDuration", "7") + filePart("downloadFile.mp3", "audio/mpeg", file)},
        {"video", Upload::Video, 0, kD + userPart(id) + filePart("video.mp4", "video/mp4", file)},
    };
    logIn(QStringLiteral("12345"), QStringLiteral("44000000"));
    first.on("POST", "/FileUploadHandler.ashx", FakeReply::text("F-1"));
    for (const UploadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the previous case's request, so the count of 1 below belongs to this case alone.
        first.clearRequests();
        // Checks the builder on its own first, so a mismatch here points to the body and one
        // further down to the sending.
        EXPECT_EQ(FileUploadForm::body(c.upload, QString::fromLatin1(id), file, c.seconds), c.expected);
        const auto request = FileUploadForm::request(c.upload, file, c.seconds);
        ASSERT_TRUE(send(request));
        ASSERT_EQ(first.requestCount(), 1);
        const auto sent = first.lastRequest();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, "/FileUploadHandler.ashx");
        // The boundary is named without the two leading dashes that the delimiter lines in the
        // body carry.
        EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; boundary=******");
        EXPECT_EQ(sent.body, c.expected);
        EXPECT_TRUE(sent.body.startsWith("\r\n--******\r\n"));
        EXPECT_TRUE(sent.body.endsWith("\r\n--******\r\n"));
        EXPECT_EQ(FileUploadForm::fileId(*request), QStringLiteral("F-1"));
    }
}

TEST_F(FileUploadFormTest, VoiceClipBodyIsTheHandlersExampleAndSecondProvinceGoesToSecondHost)
{
    // Six zero bytes sit in the middle of these 14, so a length taken from the first zero would
    // cut the clip to 4.
    static const char raw[] = "ID3\x03\0\0\0\0\0\0\xff\xfb\x90\x64";
    const QByteArray mp3(raw, sizeof raw - 1);
    // Spelled out in full instead of using the part helpers, so a mistake in a helper can't hide
    // here.
    const QByteArray expected = "\r\n--******\r\nContent-Disposition: form-data; name=\"UserID\"\r\n\r\n12345$62000000"
                                "\r\n--******\r\nContent-Disposition: form-data; name=\"SoundDuration\"\r\n3"
                                "\r\n--******\r\nContent-Disposition: form-data; name=\"file\"; "
                                "filename=\"downloadFile.mp3\"\r\nContent-Type: audio/mpeg\r\n\r\n"
                                + mp3 + "\r\n--******\r\n";
    logIn(QStringLiteral("12345"), QStringLiteral("62000000"));
    // The line break after the id must be gone from the result, which is expected to be plain V-9.
    second.on("POST", "/FileUploadHandler.ashx", FakeReply::text("V-9\r\n"));
    const auto request = FileUploadForm::voiceClip(mp3, 3);
    ASSERT_TRUE(send(request));
    EXPECT_EQ(first.requestCount(), 0);
    ASSERT_EQ(second.requestCount(), 1);
    EXPECT_EQ(second.lastRequest().body, expected);
    // The declared length has to count the zero bytes of the clip as well.
    EXPECT_EQ(second.lastRequest().header("Content-Length"), QByteArray::number(expected.size()));
    EXPECT_EQ(FileUploadForm::fileId(*request), QStringLiteral("V-9"));
}

TEST_F(FileUploadFormTest, PhotoGoesAsAJpegOfThePicture)
{
    logIn(QStringLiteral("7"), QStringLiteral("11000000"));
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 200));
    first.on("POST", "/FileUploadHandler.ashx", FakeReply::text("P-1"));
    ASSERT_TRUE(send(FileUploadForm::photo(Upload::PickUpPhoto, picture)));
    const QByteArray body = first.lastRequest().body;
    const QByteArray header = "Content-Type: image/jpeg\r\n\r\n";
    const qsizetype at = body.indexOf(header);
    ASSERT_GT(at, 0);
    // The file is what remains after the header and before the closing delimiter, so both lengths
    // are taken off the rest of the body.
    const QByteArray jpeg = body.mid(at + header.size(), body.size() - at - header.size() - kD.size());
    // These two bytes open every JPEG stream.
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    // JPEG is lossy, so the decoded picture is compared by size and not by pixels.
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    EXPECT_EQ(decoded.size(), picture.size());
    EXPECT_EQ(jpeg, FileUploadForm::jpegBytes(picture));
}

// Only an id-like body of a 2xx reply is a stored file's id.
TEST(FileUploadReplyTest, OnlyAnIdLikeBodyOfASuccessIsAnId)
{
    // Outer white space is trimmed, but a control character or line break inside the text rejects
    // it. The longest accepted id is 128 characters; 129 is refused. The status counts as well: a
    // 302 or 500 yields nothing even when its body looks like an id.
    const struct {
        int status;
        QByteArray body;
        std::optional<QString> id;
    } cases[] = {
        {200, "20150309140752123", QStringLiteral("20150309140752123")},
        {201, "  abc-1.jpg\r\n", QStringLiteral("abc-1.jpg")},
        {200, "", std::nullopt},
        {200, " \r\n\t", std::nullopt},
        {500, "20150309140752123", std::nullopt},
        {404, "<html><body>Not Found</body></html>", std::nullopt},
        {200, "<html><body>Server Error</body></html>", std::nullopt},
        {200, "id\x01with-control", std::nullopt},
        {200, "two\nlines", std::nullopt},
        {200, QByteArray(128, 'a'), QString(128, QLatin1Char('a'))},
        {200, QByteArray(129, 'a'), std::nullopt},
        {302, "moved", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString() + " / " + std::to_string(c.status));
        EXPECT_EQ(FileUploadReply::fileId(c.status, c.body), c.id);
    }
}

TEST_F(FileUploadFormTest, TransportFailuresAndErrorPagesYieldNoId)
{
    logIn(QStringLiteral("7"), QStringLiteral("11000000"));
    const struct {
        const char *what;
        FakeReply reply;
        // A 500 still finishes, because an answer arrived; only a broken transfer takes the failed
        // callback.
        bool finishes;
    } cases[] = {
        {"server error page", FakeReply::html("<html>500</html>", 500), true},
        {"empty body", FakeReply::text(""), true},
        {"connection dropped", FakeReply::dropped(), false},
        {"cut body", FakeReply::truncated("1234567890", 4), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        first.on("POST", "/FileUploadHandler.ashx", c.reply);
        const auto request = FileUploadForm::video("mp4");
        EXPECT_EQ(send(request), c.finishes);
        // Asked after failed requests too, so fileId has to cope with a request that never got a
        // whole answer.
        EXPECT_EQ(FileUploadForm::fileId(*request), std::nullopt);
    }
}

TEST(FileUploadFormFileTest, ReadsAFileWholeOrNothing)
{
    // A missing file gives no value, which a caller can tell apart from an empty file.
    EXPECT_EQ(FileUploadForm::readFile(QStringLiteral("/nonexistent/downloadFile.mp3")), std::nullopt);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray bytes(300000, '\x7f');
    file.write(bytes);
    // The file is read back by name while still open here, so buffered bytes must reach the disk
    // first.
    file.flush();
    EXPECT_EQ(FileUploadForm::readFile(file.fileName()), bytes);
}
