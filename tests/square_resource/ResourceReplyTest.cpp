/*
 * Feeds literal reply bodies to the static readers of ResourceServiceRequest and to the item
 * classes, with no server involved. A body passes through readReply once, and the one QVariant it
 * yields goes to the list, video and total readers in turn. The other tests pin how mixed JSON
 * value types turn into text and how species codes are joined.
 */
#include "square/ResourceItems.h"
#include "square/ResourceServiceRequest.h"

#include <QVariantList>

#include <gtest/gtest.h>

TEST(ResourceReplyReaders, ShapesTheScreensCannotUseGiveTheEmptyResult)
{
    const struct {
        const char *body;
        // Elements that are not objects are dropped: the first case keeps 2 of its 5 elements.
        int resources;
        // Videos are read from the "res" array of a top-level object, so an array holding such an
        // object counts as 1 resource and 0 videos.
        int videos;
        const char *total;
    } cases[] = {
        {R"([{"ResourceId":"1"},{"ResourceId":2},"x",null,[]])", 2, 0, ""},
        {"[]", 0, 0, ""},
        {R"({"res":[]})", 0, 0, ""},
        {R"({"res":[{"ResourceName":"洗手七步法","Total":23},{"ResourceName":"不挑食"}]})", 0, 2, "23"},
        {R"({"res":{"ResourceName":"x"}})", 0, 0, ""},
        {R"({"ResourceId":"1"})", 0, 0, ""},
        {R"([{"res":[{"Total":1}]}])", 1, 0, ""},
        {"<html><body>500</body></html>", 0, 0, ""},
        {"", 0, 0, ""},
        {"[{\"ResourceId\":", 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        const QVariant reply = ResourceServiceRequest::readReply(QByteArray(c.body));
        EXPECT_EQ(ResourceServiceRequest::resourceList(reply).size(), c.resources);
        EXPECT_EQ(ResourceServiceRequest::classroomVideos(reply).size(), c.videos);
        EXPECT_EQ(ResourceServiceRequest::classroomTotal(reply), QLatin1String(c.total));
    }
}

TEST(ResourceReplyReaders, ItemsReadThroughTheTolerantConverters)
{
    const SquareResourceItem item(ResourceServiceRequest::resourceList(ResourceServiceRequest::readReply(
        R"([{"ResourceId":5,"ResourceName":"小星星","ResourceUrl":"http://h/media/1.MP4","ExtensionName":"MP4",
            "Duration":"03:25","Browse_count":1024,"ResourceIcon":null}])")).first().toMap());
    EXPECT_EQ(item.resourceId(), QStringLiteral("5"));
    EXPECT_EQ(item.browseCount(), QStringLiteral("1024"));
    // A JSON null reads as empty text. QString compares null and empty as equal, so this does not
    // tell the two apart.
    EXPECT_EQ(item.resourceIcon(), QStringLiteral(""));
    EXPECT_EQ(item.duration(), QStringLiteral("03:25"));
    EXPECT_TRUE(item.isVideo());
    EXPECT_FALSE(item.playsFromAddress());  // ".MP4" is not "mp4"
    EXPECT_TRUE(SquareResourceItem({{"ResourceUrl", "http://h/media/1.mp4"}}).playsFromAddress());
    EXPECT_FALSE(SquareResourceItem({{"ExtensionName", "SWF"}}).isVideo());

    // A number stored as the double 7.0 must read as "7", without decimals, and a member that is
    // absent reads as empty text.
    const ClassroomVideoItem video({{"Browse_count", 7.0}, {"Res_length", "05:10"}});
    EXPECT_EQ(video.browseCount(), QStringLiteral("7"));
    EXPECT_EQ(video.resAddressM3u8(), QStringLiteral(""));
}

TEST(ResourceReplyReaders, SpeciesListsJoinPerEndpoint)
{
    const QString a = ResourceSpeciesList::category({"T11", "T028", "T0112"});
    const QString b = ResourceSpeciesList::category({"T11", "T012"});
    EXPECT_EQ(a, QStringLiteral("T11,T028,T0112;"));
    // Each category already ends in ";", so the "|" or "*" stands only between categories and
    // never at the end.
    EXPECT_EQ(ResourceSpeciesList::forResourcesShare({a, b}), QStringLiteral("T11,T028,T0112;|T11,T012;"));
    EXPECT_EQ(ResourceSpeciesList::forClientVideo({a, b}), QStringLiteral("T11,T028,T0112;*T11,T012;"));
    // The three escaped bytes are one character in UTF-8; a Latin-1 reading would give three.
    EXPECT_EQ(ResourceServiceRequest::readSpeciesText("{\"\xe5\x84\xbf\"}"), QStringLiteral("{\"儿\"}"));
}
