/*
 * Gives article tests a fake server with predictable pages and the helpers to open a list, wait
 * for it and read its rows. The handler works out each page at the moment it is asked, from a
 * count that tests can change between requests. `fetchAndSettle` is the usual step after opening
 * or pulling: it waits for a number of requests, then for the list to come to rest, and after that
 * the row helpers can be trusted to match the last reply. Request counts add up until a test
 * clears them.
 */
#pragma once

// The article lists on a window, the JSON API on a fake server that pages a set of
// numbered articles ("文章 7" is the 7th the server lists) and serves their pictures.

#include "app_account/AccountScreenFixture.h"

#include "info/ArticleListViewController.h"
#include "info/InformationCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <atomic>
#include <memory>

class ArticleListFixture : public AccountScreenFixture {
protected:
    using FakeReply = testsupport::FakeReply;
    static constexpr const char *kArticlePath = "/public/studyMethod";

    // How many articles the server holds; pages past them are empty.
    std::shared_ptr<std::atomic<int>> articleCount = std::make_shared<std::atomic<int>>(0);

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // A path that has no handler of its own gets a 404, which is also how a test obtains a
        // missing picture.
        first.onAny(FakeReply::json(R"({"code":404})", 404));
        servePictures();
        // 100 articles make ten pages of 10, so tests that pull a few pages do not run out by
        // accident.
        serveArticles(100);
    }

    static QString articleTitle(int n) { return QStringLiteral("文章 %1").arg(n); }

    // The server's answer: articles (page - 1) * size + 1 ... of those it holds.
    void serveArticles(int count)
    {
        *articleCount = count;
        // The handler keeps its own share of the counter instead of the fixture's `this`, so it
        // stays valid however long the server holds it, and a later change of the count shows in
        // the next reply.
        const auto held = articleCount;
        first.on("GET", kArticlePath, [held](const testsupport::RecordedRequest &request) -> FakeReply {
            const int page = request.queryItem(QStringLiteral("pageNum")).toInt();
            const int size = request.queryItem(QStringLiteral("pageSize")).toInt();
            QJsonArray lists;
            // With 12 articles held and a size of 10, page 2 yields 11 and 12 and page 3 yields an
            // empty list. The day in the date runs from 01 to 28, so it is valid for each n:
            // article 27 gets 28, article 28 gets 01.
            for (int n = (page - 1) * size + 1; n <= page * size && n <= held->load(); ++n)
                lists.append(QJsonObject{{QStringLiteral("pkId"), n},
                                         {QStringLiteral("title"), articleTitle(n)},
                                         {QStringLiteral("date"), QStringLiteral("2026-12-%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'))},
                                         {QStringLiteral("content"), QStringLiteral("第%1篇文章的正文。").arg(n)}});
            // The `totalpage` here is a fixed text and does not follow the number of articles
            // held.
            const QJsonObject reply{{QStringLiteral("code"), 200},
                                    {QStringLiteral("msg"), QStringLiteral("查询成功")},
                                    {QStringLiteral("result"), QJsonObject{{QStringLiteral("totalpage"), QStringLiteral("9")},
                                                                          {QStringLiteral("lists"), lists}}}};
            return FakeReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        });
    }

    // The picture is wider than high, so a test can tell a resized square copy from the original.
    static FakeReply pngReply(const QColor &colour)
    {
        FakeReply reply = FakeReply::text(testsupport::imageBytes(colour, QSize(200, 120)));
        reply.contentType = "image/png";
        return reply;
    }

    void servePictures()
    {
        first.on("GET", "/pic/red.png", pngReply(Qt::red));
        first.on("GET", "/pic/blue.png", pngReply(Qt::blue));
    }

    // A standalone list at the root of a navigation controller, shown (so it fetches page 1).
    template <class List>
    List *openList()
    {
        auto *list = new List;
        show(list);
        return list;
    }

    int articleCalls() const { return callsTo(first, kArticlePath); }
    // The last match wins. If no article request was made the result is a default one, whose path
    // and query hold nothing from a real request.
    testsupport::RecordedRequest lastArticleRequest() const
    {
        testsupport::RecordedRequest last;
        for (const testsupport::RecordedRequest &r : first.requests()) {
            if (r.path == kArticlePath)
                last = r;
        }
        return last;
    }

    // Waits until `calls` article requests went out and the list has shown the last reply.
    static bool settle(ArticleListViewController *list)
    {
        // The row count is compared as well because the data can change before the table has taken
        // it over. On its own this is also true before a fetch has begun, so it says nothing about
        // whether a new reply came.
        return testsupport::waitFor([list] {
            return !list->isFetching() && !list->refreshHeader()->isRefreshing()
                && !list->loadMoreFooter()->isRefreshing()
                && list->inforTable()->numberOfRows(0) == list->listArray().size();
        });
    }
    // `calls` is the total since the requests were last cleared, not the number of new ones. The
    // count is waited for first, since `settle` could otherwise succeed on the state from before
    // the pull.
    bool fetchAndSettle(ArticleListViewController *list, int calls)
    {
        return testsupport::waitFor([&] { return articleCalls() >= calls; }) && settle(list);
    }

    // The titles of the rows from top to bottom.
    static QStringList rowTitles(ArticleListViewController *list)
    {
        QStringList titles;
        for (const QVariantMap &article : list->listArray())
            titles << article.value(QStringLiteral("title")).toString();
        return titles;
    }

    // Fewer distinct titles than rows means a page was added twice. Rows without a title count as
    // one.
    static qsizetype distinctRows(ArticleListViewController *list)
    {
        const QStringList titles = rowTitles(list);
        return QSet<QString>(titles.begin(), titles.end()).size();
    }

    // Half a point of tolerance absorbs rounding in the offsets.
    static bool atBottom(ArticleListViewController *list)
    {
        platform::TableView *table = list->inforTable();
        return qAbs(table->contentOffset().y() - table->maximumOffset().y()) < 0.5;
    }

    // Null when the table has no cell for the row or the cell is of another class, so callers
    // check before using it.
    static InformationCell *cellAt(ArticleListViewController *list, int row)
    {
        return qobject_cast<InformationCell *>(list->inforTable()->cellForRow(platform::IndexPath{0, row}));
    }
};
