/*
 * Pages through a class's comments and deletes posts and replies by SOAP calls to the devserver
 * that the fixture starts. Two helpers send the calls and turn a missing answer into an empty
 * object, so a lost reply shows up as a failed comparison; a third reduces a page to its post ids.
 * The delete test changes the server's data as it goes, so its steps depend on their order. The
 * fixture builds a new server object for each test.
 */
#include "DevServerFixture.h"

#include <QJsonArray>
#include <QUrl>

namespace {

const QString kCommentListService = QStringLiteral("TeacherCommentsInterface.asmx");

} // namespace

class CommentListRoutesTest : public DevServerFixture {
protected:
    // `start` counts pages, not rows: with a limit of 3, starts 0 to 4 yield ten different ids,
    // where row offsets would overlap. `type` decides what `child` means, a class id for "10" and
    // a child id for "20".
    QJsonObject listPage(const QString &userId, const QString &type, const QString &child, int start)
    {
        const auto result = soap(QStringLiteral("SOAP"), kCommentListService, QStringLiteral("theComments"),
                                 {{"userId", userId}, {"commentObjectType", "002"}, {"type", type},
                                  {"childid", child}, {"start", QString::number(start)}, {"limit", "3"}});
        return result ? soapResult(result->body, QStringLiteral("theComments")) : QJsonObject();
    }

    // Keeps the order of the page. A refusal carries text in "msg", which reads as an empty array,
    // so an empty list alone doesn't tell a refused call from a page past the end.
    QStringList ids(const QJsonObject &page) const
    {
        QStringList out;
        for (const QJsonValue &post : page.value(QStringLiteral("msg")).toArray())
            out.append(post.toObject().value(QStringLiteral("id")).toString());
        return out;
    }

    // `type` is the kind of message, "001" for a post and "002" for a reply. The request's own
    // "type" and "childId" stay fixed at class 61001 for every caller, the parent included.
    QJsonObject remove(const QString &userId, const QString &id, const QString &type)
    {
        const auto result = soap(QStringLiteral("SOAP"), kCommentListService, QStringLiteral("deleteReply"),
                                 {{"userId", userId}, {"messageId", id}, {"messageType", type}, {"type", "10"}, {"childId", "61001"}});
        return result ? soapResult(result->body, QStringLiteral("deleteReply")) : QJsonObject();
    }
};

TEST_F(CommentListRoutesTest, AClassListsItsCommentsThreeAPageForItsTeacherAndItsParents)
{
    QStringList all;
    // Ten posts at three a page come as 3 + 3 + 3 + 1, and the fifth page is empty.
    for (int start = 0; start < 5; ++start) {
        const QJsonObject page = listPage(QStringLiteral("10001$11000000"), QStringLiteral("10"), QStringLiteral("61001"), start);
        ASSERT_EQ(page.value("result").toString(), QStringLiteral("success"));
        EXPECT_LE(ids(page).size(), 3);
        all += ids(page);
    }
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(all.first(), QStringLiteral("C1"));
    // With ten ids in the list, a set of ten means that no post was repeated at a page border.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 10);
    EXPECT_TRUE(ids(listPage(QStringLiteral("10001$11000000"), QStringLiteral("10"), QStringLiteral("61001"), 4)).isEmpty());

    // Every post reads as the list reads it; its pictures and clip are served.
    const QJsonObject first = listPage(QStringLiteral("10001$11000000"), QStringLiteral("10"), QStringLiteral("61001"), 0);
    const QJsonObject post = first.value("msg").toArray().at(0).toObject();
    // A missing key gives an undefined value, which is not a string, so this checks presence too.
    // An empty string passes.
    for (const char *key : {"userid", "name", "headpicurl", "date", "time", "content", "videourl", "videotime"})
        EXPECT_TRUE(post.value(QLatin1String(key)).isString()) << key;
    const QString thumb = post.value("thumbnailURLs").toArray().at(0).toObject().value("thumbnailURL").toString();
    for (const QString &url : {thumb, post.value("videourl").toString()}) {
        // Just the path of the URL is kept; host and port come from the server's own "RESOURCE"
        // address.
        const auto got = get(QStringLiteral("RESOURCE"), QUrl(url).path().toStdString());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 200) << url.toStdString();
    }

    // A parent's child names its class; someone else's class is refused.
    EXPECT_EQ(ids(listPage(QStringLiteral("10002$11000000"), QStringLiteral("20"), QStringLiteral("71001"), 0)), ids(first));
    EXPECT_EQ(listPage(QStringLiteral("10002$11000000"), QStringLiteral("10"), QStringLiteral("61001"), 0).value("result").toString(),
              QStringLiteral("fail"));
}

TEST_F(CommentListRoutesTest, OnlyTheAuthorDeletesAPostAndOnlyTheWriterAReply)
{
    struct Case {
        const char *name;
        QString userId;
        QString id;
        QString type;
        const char *msg;
    };
    // The rows run in order against one server. C1 must survive the refusals so that its author
    // can delete it in the sixth row, and the last row repeats that call to get "not found". The
    // "003" row uses C1's real author, so the refusal there comes from the kind and not from the
    // user.
    const Case cases[] = {
        {"a colleague's post", "10003$11000000", "C1", "001", "无权删除"},
        {"another's reply", "10001$11000000", "80001", "002", "无权删除"},
        {"an unknown kind", "10001$11000000", "C1", "003", "无权删除"},
        {"an unknown post", "10001$11000000", "C99", "001", "内容不存在"},
        {"own reply", "10002$11000000", "80001", "002", "删除成功"},
        {"own post", "10001$11000000", "C1", "001", "删除成功"},
        {"a post already gone", "10001$11000000", "C1", "001", "内容不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remove(c.userId, c.id, c.type).value("msg").toString(), QString::fromUtf8(c.msg));
    }
    const QStringList firstPage = ids(listPage(QStringLiteral("10001$11000000"), QStringLiteral("10"), QStringLiteral("61001"), 0));
    EXPECT_FALSE(firstPage.contains(QStringLiteral("C1")));
}
