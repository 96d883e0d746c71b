/*
 * Serves the sample articles in two forms: a JSON list a page at a time, and an HTML share page
 * for one article. Both read SampleArticles on each request and keep no state here. Placeholders
 * in the data are expanded against the server before an answer leaves.
 */
#include "tools/devserver/ArticleRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SampleArticles.h"

#include <QJsonArray>
#include <QStringList>

#include <httplib.h>

namespace devserver {

namespace {

const QString kArticleParameterError = QStringLiteral("参数错误");

// "sortType" 3 or 4, "pageNum" from 1, "pageSize" from 1; "totalpage" is not read.
void studyMethod(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    bool sortOk = false, pageOk = false, sizeOk = false;
    const int sortType = call.arg("sortType").toInt(&sortOk);
    const int pageNum = call.arg("pageNum").toInt(&pageOk);
    const int pageSize = call.arg("pageSize").toInt(&sizeOk);
    // Read before sortOk is tested; text that is no number asks for type 0, and the check below
    // refuses it either way.
    const QJsonArray all = SampleArticles::articles(sortType);
    if (!sortOk || all.isEmpty() || !pageOk || pageNum < 1 || !sizeOk || pageSize < 1) {
        Reply::envelope(res, 500, kArticleParameterError);
        return;
    }
    QJsonArray page;
    // Page 2 of size 10 starts at index 10. The 64-bit product keeps a large page number from
    // overflowing; a page past the end is empty.
    const qint64 first = qint64(pageNum - 1) * pageSize;
    for (qint64 i = first; i < all.size() && i < first + pageSize; ++i)
        page.append(all.at(int(i)));
    // Rounds up: 21 articles at 10 a page give (21 + 9) / 10 = 3.
    const qint64 totalPages = (all.size() + pageSize - 1) / pageSize;
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    QJsonObject{{QStringLiteral("totalpage"), QString::number(totalPages)},
                                {QStringLiteral("lists"), server.expand(QJsonValue(page))}});
}

// Builds the body by hand, so each value is escaped before it joins the markup.
void studyMethodSharePage(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QJsonObject article = SampleArticles::article(call.arg("pkId"));
    if (article.isEmpty()) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    QString body = QStringLiteral("<p style=\"color:#999\">%1</p>")
                       .arg(Reply::escape(article.value(QStringLiteral("date")).toString()));
    // The URL is expanded first and escaped second, so the inserted address is escaped as well.
    for (const QJsonValue &attachment : article.value(QStringLiteral("attachments")).toArray())
        body += QStringLiteral("<img src=\"%1\" style=\"max-width:100%\">")
                    .arg(Reply::escape(server.expand(attachment.toObject().value(QStringLiteral("url")).toString())));
    // Each line of the content becomes a paragraph; an empty line gives an empty one.
    const QStringList paragraphs = article.value(QStringLiteral("content")).toString().split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs)
        body += QStringLiteral("<p>%1</p>").arg(Reply::escape(paragraph));
    Reply::html(res, article.value(QStringLiteral("title")).toString(), body);
}

} // namespace

void ArticleRoutes::install(DevServer &server)
{
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/public/studyMethod"), server.bound(studyMethod));
    server.routes(QStringLiteral("SHARE"))
        .get(QStringLiteral("/file-uploadify!shareQMVStudyMethod.do"), server.bound(studyMethodSharePage));
}

} // namespace devserver
