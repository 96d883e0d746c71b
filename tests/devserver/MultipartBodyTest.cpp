/*
 * Feeds hand-written bodies to the multipart parser and checks the parts it gives back. The
 * boundary is first read from the content type and then passed to the parser with the body. Two
 * layouts must be accepted, the standard one and the looser one the app sends, while bodies that
 * fit neither give no value at all instead of a partial list.
 */
#include "tools/devserver/MultipartBody.h"

#include <gtest/gtest.h>

using devserver::MultipartBody;

TEST(MultipartBody, ReadsTheBoundaryParameter)
{
    // Quotes around the value are dropped but the space inside stays, the parameter name is
    // matched in any case, and a missing parameter gives empty text.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"multipart/form-data; boundary=******", "******"},
        {"multipart/form-data; boundary=\"a b\"; charset=utf-8", "a b"},
        {"Multipart/Form-Data; BOUNDARY=xyz", "xyz"},
        {"multipart/form-data", ""},
    };
    for (const auto &[type, boundary] : cases)
        EXPECT_EQ(MultipartBody::boundary(type), boundary) << type.constData();
}

TEST(MultipartBody, ReadsStandardAndAppLayouts)
{
    // The file's data begins with its own line break right after the blank line, and its "--X" is
    // only the start of the delimiter "--XB".
    const QByteArray standard = "--XB\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\none\r\n"
                                "--XB\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.mp3\"\r\n"
                                "Content-Type: audio/mpeg\r\n\r\n\r\n--X\r\nbytes\r\n--XB--\r\n";
    auto parts = MultipartBody::parse(standard, "XB");
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ(parts->at(0).name, QStringLiteral("a"));
    EXPECT_EQ(parts->at(0).data, QByteArray("one"));
    EXPECT_EQ(parts->at(1).fileName, QStringLiteral("x.mp3"));
    EXPECT_EQ(parts->at(1).contentType, QStringLiteral("audio/mpeg"));
    EXPECT_EQ(parts->at(1).data, QByteArray("\r\n--X\r\nbytes"));   // look-alikes inside the data stay

    // This layout differs in four ways: a line break comes before the first delimiter, no blank
    // line separates the first part's header from its data "12", the second name holds unescaped
    // quotes, and the body ends in a plain delimiter without the closing dashes.
    const QByteArray app = "\r\n--******\r\nContent-Disposition: form-data; name=\"SoundDuration\"\r\n12"
                           "\r\n--******\r\nContent-Disposition: form-data; name=\"{ \"userId\" : \"1\"}\"; filename=\"photo.jpeg\"\r\n"
                           "Content-Type: image/jpeg\r\n\r\nJPEG\r\n--******\r\n";
    parts = MultipartBody::parse(app, "******");
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ(parts->at(0).name, QStringLiteral("SoundDuration"));
    EXPECT_EQ(parts->at(0).data, QByteArray("12"));
    // The name runs up to the quote that ends it before the filename, not to the first quote
    // inside.
    EXPECT_EQ(parts->at(1).name, QStringLiteral("{ \"userId\" : \"1\"}"));
    EXPECT_EQ(parts->at(1).fileName, QStringLiteral("photo.jpeg"));
    EXPECT_EQ(parts->at(1).data, QByteArray("JPEG"));
}

TEST(MultipartBody, RefusesBodiesWithoutTheLayout)
{
    // Each body breaks one rule, so a failure names the check that was lost.
    const std::pair<const char *, QByteArray> cases[] = {
        {"no boundary in the body", "Content-Disposition: form-data; name=\"a\"\r\n\r\none"},
        {"part never closed", "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\none"},
        {"part without a disposition", "--B\r\nContent-Type: text/plain\r\n\r\none\r\n--B--"},
        {"garbage after a delimiter", "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\none\r\n--Bxx"},
    };
    for (const auto &[what, body] : cases)
        EXPECT_FALSE(MultipartBody::parse(body, "B").has_value()) << what;
    // An empty boundary must be refused, although "--B--" looks like a closing line.
    EXPECT_FALSE(MultipartBody::parse("--B--", "").has_value());
}
