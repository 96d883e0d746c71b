/*
 * Reads class albums through the babyAlbum operation and checks paging, access, praise and
 * reposting. The tests mix two ways in: SOAP requests act as a given user, while direct calls to
 * the server's stores set up a praise or fetch the original of a repost. Since both work on the
 * same server object, a change made in a store must show in the next SOAP reply. Album posts are
 * taken newest first throughout, so the first entry of page 0 is the one examined.
 */
#include "DevServerFixture.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/DataStore.h"

#include <QDate>
#include <QJsonArray>

namespace {

const QString albumRoutesService = QStringLiteral("BabyPhotoInterface.asmx");

// The limit is fixed at 3, and start counts pages from zero, not posts. The expected totals in the
// paging test depend on both.
SoapFields albumPageFields(const QString &userId, const QString &type, const QString &entry, int start)
{
    return {{"userId", userId}, {"type", type}, {"Id", entry}, {"start", QString::number(start)}, {"limit", "3"}};
}

} // namespace

TEST_F(DevServerFixture, TheClassAlbumPagesFromZeroForItsTeacherAndParents)
{
    QStringList ids;
    // Eight posts at three a page give 3, 3, 2 and 0, so the fourth request is past the end and
    // must still answer success with an empty list. If start were a post offset, neighbouring
    // pages would overlap and the check for distinct ids below would fail.
    for (int start = 0; start < 4; ++start) {
        const auto result = soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("babyAlbum"),
                                 albumPageFields("10001$11000000", "10", "61001", start));
        ASSERT_TRUE(result);
        const QJsonObject page = soapResult(result->body, QStringLiteral("babyAlbum"));
        ASSERT_EQ(page.value("result").toString(), QStringLiteral("success")) << result->body;
        for (const QJsonValue &post : page.value("msg").toArray())
            ids.append(post.toObject().value("id").toString());
        if (start == 0) {
            const QJsonObject newest = page.value("msg").toArray().first().toObject();
            EXPECT_EQ(newest.value("date").toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            EXPECT_FALSE(newest.value("title").toString().isEmpty());
            const QJsonArray pictures = newest.value("thumbnailURLs").toArray();
            // The number of pictures may vary from one to six, but each thumbnail needs its full
            // picture, hence the comparison of the two list sizes.
            EXPECT_TRUE(pictures.size() >= 1 && pictures.size() <= 6);
            EXPECT_EQ(newest.value("picurls").toArray().size(), pictures.size());
            // The flag reads the opposite way to its name: "1" stands for a post this user has not
            // praised, and it turns to "0" after praising, as the praise test shows.
            EXPECT_EQ(newest.value("IsClick").toString(), QStringLiteral("1"));
            // The count is sent as a JSON string, and a number here would fail even with the right
            // value.
            EXPECT_TRUE(newest.value("ClickCount").isString());
        }
    }
    EXPECT_EQ(ids.size(), 8);
    // Collecting the ids in a set drops repeats, so a size of 8 here as well means that no post
    // appeared on two pages.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 8);

    // A parent reaches the same album through the child; anybody else's class is refused.
    const auto parent = soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("babyAlbum"),
                             albumPageFields("10002$11000000", "20", "71001", 0));
    ASSERT_TRUE(parent);
    EXPECT_EQ(soapResult(parent->body, QStringLiteral("babyAlbum")).value("msg").toArray().size(), 3);
    // User 20001 asks with the same type and class as the teacher above, so only the user id can
    // be the cause of the refusal.
    const auto stranger = soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("babyAlbum"),
                               albumPageFields("20001$11000000", "10", "61001", 0));
    ASSERT_TRUE(stranger);
    EXPECT_EQ(soapResult(stranger->body, QStringLiteral("babyAlbum")).value("result").toString(), QStringLiteral("fail"));
}

TEST_F(DevServerFixture, AnAlbumPostPraisedShowsAsPraisedToItsPraiser)
{
    const QString id = soapResult(soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("babyAlbum"),
                                       albumPageFields("10001$11000000", "10", "61001", 0))->body,
                                  QStringLiteral("babyAlbum"))
                           .value("msg").toArray().first().toObject().value("id").toString();
    // The praise is written directly to the store under the bare user id 10001, while the request
    // names 10001$11000000. The reply shows it as this user's praise only if the server drops the
    // part from the dollar sign on.
    server.store().setPraise(QStringLiteral("003"), id, QStringLiteral("10001"), true);
    const QJsonObject newest = soapResult(soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("babyAlbum"),
                                               albumPageFields("10001$11000000", "10", "61001", 0))->body,
                                          QStringLiteral("babyAlbum"))
                                   .value("msg").toArray().first().toObject();
    EXPECT_EQ(newest.value("IsClick").toString(), QStringLiteral("0"));
    EXPECT_EQ(newest.value("ClickCount").toString(), QStringLiteral("1"));
}

TEST_F(DevServerFixture, AnAlbumPostIsRepostedOnlyToClassesItsSenderTeaches)
{
    // One class the sender does not teach is enough to refuse the whole list: 61002 is accepted on
    // its own further down, so 62001 is what makes this request fail.
    const SoapFields refused{{"userId", "10001$11000000"}, {"messageId", "A1"}, {"messageType", "002"}, {"type", "10"}, {"id", "61002,62001"}};
    const auto no = soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("share"), refused);
    ASSERT_TRUE(no);
    EXPECT_EQ(soapResult(no->body, QStringLiteral("share")).value("result").toString(), QStringLiteral("fail"));

    const SoapFields fields{{"userId", "10001$11000000"}, {"messageId", "A1"}, {"messageType", "002"}, {"type", "10"}, {"id", "61002"}};
    const auto result = soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("share"), fields);
    ASSERT_TRUE(result);
    const QJsonObject answer = soapResult(result->body, QStringLiteral("share"));
    EXPECT_EQ(answer.value("result").toString(), QStringLiteral("success"));
    EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("转发成功"));
    // The album of the receiving class is read back, since the success message alone does not show
    // that the repost arrived there.
    const QJsonObject newest = soapResult(soap(QStringLiteral("SOAP"), albumRoutesService, QStringLiteral("babyAlbum"),
                                               albumPageFields("10001$11000000", "10", "61002", 0))->body,
                                          QStringLiteral("babyAlbum"))
                                   .value("msg").toArray().first().toObject();
    // The repost carries the title of post A1 but must start with an empty topic list of its own.
    EXPECT_EQ(newest.value("title").toString(),
              server.comments().post(devserver::CommentStore::Kind::Album, "A1")->value("title").toString());
    EXPECT_TRUE(newest.value("topic").toArray().isEmpty());
}
