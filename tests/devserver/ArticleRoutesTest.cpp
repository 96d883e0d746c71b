/*
 * Walks the study article list page by page, checks its refusals and opens an article as a web
 * page. The list comes from the JSON host, the attachment pictures from whatever host their
 * address names, and the readable page from the SHARE host. What links them is data from the
 * replies: picture addresses are followed as given, and an article's pkId selects its page. The
 * totals and the first title are fixed expectations about the server's sample articles and must
 * change with them.
 */
#include "DevServerFixture.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QUrl>

namespace {

// Pages are numbered from 1, unlike the album pages, which start at 0. The totalpage field is sent
// empty because the server fills it in its reply.
httplib::Params articleQuery(const char *sortType, int page, int size)
{
    return {{"totalpage", ""}, {"pageNum", std::to_string(page)}, {"pageSize", std::to_string(size)}, {"sortType", sortType}};
}

} // namespace

TEST_F(DevServerFixture, ArticlesComeAPageAtATimeUntilTheyRunOut)
{
    // Each row gives a sort type, a page size and the number of articles of that type. Neither
    // total is a multiple of its page size, so the last page is a partly filled one.
    struct Case {
        const char *sortType;
        int pageSize;
        int total;
    } cases[] = {{"3", 10, 23}, {"4", 3, 11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortType);
        QSet<int> ids;
        // The loop has no upper bound and ends at the first empty page: page 4 for the first row
        // and page 5 for the second. A server that repeated its last page instead would keep it
        // running.
        for (int page = 1;; ++page) {
            const QJsonObject reply = getJson(QStringLiteral("JSON"), "/public/studyMethod",
                                              articleQuery(c.sortType, page, c.pageSize));
            ASSERT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
            const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
            // The page count rounds up: (23 + 9) / 10 is 3 and (11 + 2) / 3 is 4. It is a string
            // in the reply and is also checked on the empty page after the last.
            EXPECT_EQ(result.value(QStringLiteral("totalpage")).toString(),
                      QString::number((c.total + c.pageSize - 1) / c.pageSize));
            const QJsonArray lists = result.value(QStringLiteral("lists")).toArray();
            if (lists.isEmpty())
                break;
            for (const QJsonValue &value : lists) {
                const QJsonObject article = value.toObject();
                ids.insert(article.value(QStringLiteral("pkId")).toInt());
                EXPECT_FALSE(article.value(QStringLiteral("title")).toString().isEmpty());
                EXPECT_FALSE(article.value(QStringLiteral("date")).toString().isEmpty());
                // Two line breaks mean that the text has at least three lines.
                EXPECT_GE(article.value(QStringLiteral("content")).toString().count(QLatin1Char('\n')), 2);
                const QJsonArray attachments = article.value(QStringLiteral("attachments")).toArray();
                ASSERT_GE(attachments.size(), 1);
                const QUrl picture(attachments.first().toObject().value(QStringLiteral("url")).toString());
                httplib::Client resource = clientOf(picture.toString(QUrl::RemovePath).toStdString());
                const auto png = resource.Get(picture.path().toStdString());
                ASSERT_TRUE(png);
                EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(png->body)).isNull());
            }
        }
        // The set merges repeated ids, so reaching the total proves that the pages neither overlap
        // nor skip an article.
        EXPECT_EQ(ids.size(), c.total);
    }
    const QJsonObject first = getJson(QStringLiteral("JSON"), "/public/studyMethod", articleQuery("3", 1, 10));
    EXPECT_EQ(first.value(QStringLiteral("result")).toObject().value(QStringLiteral("lists")).toArray().first().toObject()
                  .value(QStringLiteral("title")).toString(),
              QStringLiteral("冬季幼儿防滑倒安全提示"));
}

TEST_F(DevServerFixture, ArticlesRefuseAnUnknownSortOrPage)
{
    // Each query breaks one thing: an unknown sort type, an empty one, page 0 and page size 0. The
    // error is read from the code in the JSON body.
    for (const auto &params : {articleQuery("7", 1, 10), articleQuery("", 1, 10), articleQuery("3", 0, 10),
                               articleQuery("3", 1, 0)}) {
        const QJsonObject reply = getJson(QStringLiteral("JSON"), "/public/studyMethod", params);
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 500);
        EXPECT_EQ(reply.value(QStringLiteral("msg")).toString(), QStringLiteral("参数错误"));
    }
}

TEST_F(DevServerFixture, TheShareHostShowsAnArticleAsAPage)
{
    // The article is taken from the list first, so the page can be checked against a real id and
    // title without fixing either here.
    const QJsonObject reply = getJson(QStringLiteral("JSON"), "/public/studyMethod", articleQuery("4", 1, 3));
    const QJsonObject article = reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("lists")).toArray()
                                    .first().toObject();
    const std::string pkId = std::to_string(article.value(QStringLiteral("pkId")).toInt());
    const auto page = get(QStringLiteral("SHARE"), "/file-uploadify!shareQMVStudyMethod.do", {{"pkId", pkId}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const QString html = QString::fromStdString(page->body);
    EXPECT_TRUE(html.contains(article.value(QStringLiteral("title")).toString()));
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=")));
    // For an unknown id this route reports the error as the HTTP status itself, not as a code
    // inside a JSON body.
    const auto missing = get(QStringLiteral("SHARE"), "/file-uploadify!shareQMVStudyMethod.do", {{"pkId", "99999"}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}
