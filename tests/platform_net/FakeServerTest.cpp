// The fake server is what every black-box test reads the wire through; these pin down
// how it records hand-built bodies that a stricter parser would reject.
#include "NetTestHelpers.h"

using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;

TEST(FakeServerTest, RecordsAHandBuiltMultipartBodyPartByPart)
{
    FakeServer server;
    server.on("POST", "/FileUploadHandler.ashx", FakeReply::text("file-id-1"));
    // The same string opens the body, separates the parts and ends it, with no closing form that
    // has two more dashes. It stands four times around three parts, so the nothing after the last
    // one must not be recorded as a fourth.
    const QByteArray d = "\r\n--******\r\n";
    // The 16 bytes include a CR LF in the middle that is data: a part ends at the delimiter, not
    // at a line break.
    const QByteArray jpeg("\xFF\xD8 jpeg \r\n bytes", 16);
    // ThumbnailWidth has no blank line between its header and its value; the server is still to
    // split them, into one header line and the body 160.
    const QByteArray body = d + "Content-Disposition: form-data; name=\"UserID\"\r\n\r\n7$62000000" + d
        + "Content-Disposition: form-data; name=\"ThumbnailWidth\"\r\n160" + d
        + "Content-Disposition: form-data; name=\"file\"; filename=\"picture.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
        + jpeg + d;
    auto r = HttpRequest::create(QUrl(server.url("/FileUploadHandler.ashx")));
    r->setMethod("POST");
    r->setHeader("Content-Type", "multipart/form-data; boundary=******");
    r->setBody(body);
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->responseString(), QStringLiteral("file-id-1"));

    const auto got = server.lastRequest();
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.header("content-type"), "multipart/form-data; boundary=******");
    EXPECT_EQ(got.multipartBoundary, "******");
    ASSERT_EQ(got.parts.size(), 3);
    EXPECT_EQ(got.parts[0].name, "UserID");
    EXPECT_EQ(got.parts[0].body, "7$62000000");
    EXPECT_EQ(got.parts[1].rawHeaders, "Content-Disposition: form-data; name=\"ThumbnailWidth\"");
    EXPECT_EQ(got.parts[1].body, "160");
    EXPECT_EQ(got.parts[2].fileName, "picture.jpg");
    EXPECT_EQ(got.parts[2].contentType, "image/jpeg");
    EXPECT_EQ(got.parts[2].body, jpeg);
}

TEST(FakeServerTest, RecordsQueryItemsInOrderAndAnswersHeadLikeGet)
{
    FakeServer server;
    server.on("GET", "/q", FakeReply::text("body").withHeader("X-Served", "yes"));
    // The escapes go in as written, so that the raw query can be compared byte for byte; %E5%BC%A0
    // is the UTF-8 of the one character expected below.
    auto get = HttpRequest::create(QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(server.port())
                                                     + "/q?z=1&a=%E5%BC%A0&empty=&z=2"));
    auto head = HttpRequest::create(QUrl(server.url("/q")));
    head->setMethod("HEAD");
    auto post = HttpRequest::create(QUrl(server.url("/q")));
    post->setMethod("POST");
    // Run one after another, so that got[0], got[1] and got[2] are the GET, the HEAD and the POST.
    for (const auto &r : {get, head, post})
        ASSERT_TRUE(runToEnd(r));

    const auto got = server.requests();
    ASSERT_EQ(got.size(), 3);
    // A list and not a map: z comes twice and keeps both values in their places.
    const QList<QPair<QString, QString>> items = {
        {"z", "1"}, {"a", QStringLiteral("张")}, {"empty", ""}, {"z", "2"}};
    EXPECT_EQ(got[0].queryItems, items);
    EXPECT_EQ(got[0].rawQuery, "z=1&a=%E5%BC%A0&empty=&z=2");
    EXPECT_EQ(head->statusCode(), 200);
    EXPECT_EQ(head->responseHeader("X-Served"), "yes");
    EXPECT_TRUE(head->responseData().isEmpty());
    // A POST with nothing to send still says so.
    EXPECT_EQ(got[2].method, "POST");
    EXPECT_EQ(got[2].header("Content-Length"), "0");
    EXPECT_EQ(post->statusCode(), 404);  // no script for a POST
}
