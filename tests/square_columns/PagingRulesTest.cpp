// The page counting of the square's lists, without a screen.
#include "square/ResourceItems.h"
#include "square/SquareResourcePaging.h"

#include <gtest/gtest.h>

namespace {

// The maps carry only a ResourceId, numbered from 1 after the prefix, so squarePage(2, "a") gives
// a1 and a2. A count of 0 gives an empty list, which plays the empty page.
QVariantList squarePage(int count, const QString &prefix)
{
    QVariantList items;
    for (int n = 1; n <= count; ++n)
        items.append(QVariantMap{{QStringLiteral("ResourceId"), prefix + QString::number(n)}});
    return items;
}

} // namespace

TEST(SquareResourcePagingRules, APullWhileAFetchRunsStartsNothing)
{
    SquareResourcePaging paging;
    QList<SquareResourceItem> items;
    paging.fetchStarted();
    EXPECT_FALSE(paging.beginPull(SquareResourcePaging::Footer, items.isEmpty()));
    EXPECT_FALSE(paging.beginPull(SquareResourcePaging::Header, items.isEmpty()));
    // Refused pulls must leave the page number alone, or the running fetch would be counted
    // against the wrong page.
    EXPECT_EQ(paging.pageNumber(), 1);
    EXPECT_EQ(paging.finish(items, squarePage(9, QStringLiteral("a"))), SquareResourcePaging::Outcome::Replaced);
    // The finish above ended the fetch and filled items with nine entries, so the same footer pull
    // is now accepted and moves on to page 2.
    ASSERT_TRUE(paging.beginPull(SquareResourcePaging::Footer, items.isEmpty()));
    EXPECT_EQ(paging.pageNumber(), 2);
}

// The steps form one run: paging and items carry over from row to row, so moving or removing a row
// changes what the later rows must expect.
TEST(SquareResourcePagingRules, RepliesAndFailuresMoveThePageAsTheListNeeds)
{
    struct Step {
        const char *what;
        SquareResourcePaging::RefreshState pull;
        int received;     // -1: the fetch failed
        int pageAsked;
        int itemsAfter;
        int pageAfter;
    } steps[] = {
        // While the list holds nothing there is no page to go on from: either pull asks page 1.
        {"first load fails", SquareResourcePaging::Header, -1, 1, 0, 1},
        {"pull-up of the empty list, fails", SquareResourcePaging::Footer, -1, 1, 0, 1},
        {"empty first page", SquareResourcePaging::Header, 0, 1, 0, 1},
        {"pull-up of the empty list", SquareResourcePaging::Footer, 9, 1, 9, 1},
        {"first page", SquareResourcePaging::Header, 9, 1, 9, 1},
        {"second page", SquareResourcePaging::Footer, 9, 2, 18, 2},
        {"empty third", SquareResourcePaging::Footer, 0, 3, 18, 2},
        {"third again, fails", SquareResourcePaging::Footer, -1, 3, 18, 2},
        {"third again", SquareResourcePaging::Footer, 4, 3, 22, 3},
        {"empty refresh keeps the items", SquareResourcePaging::Header, 0, 1, 22, 1},
        {"failed refresh stays on page 1", SquareResourcePaging::Header, -1, 1, 22, 1},
        {"refresh replaces", SquareResourcePaging::Header, 5, 1, 5, 1},
    };
    SquareResourcePaging paging;
    QList<SquareResourceItem> items;
    for (const Step &s : steps) {
        ASSERT_TRUE(paging.beginPull(s.pull, items.isEmpty())) << s.what;
        // The page is read between beginPull and the reply, because an empty or failed page
        // changes it back: the empty third page asks for 3 and ends on 2.
        EXPECT_EQ(paging.pageNumber(), s.pageAsked) << s.what;
        paging.fetchStarted();
        if (s.received < 0)
            paging.fail();
        else
            paging.finish(items, squarePage(s.received, QString::fromUtf8(s.what)));
        EXPECT_FALSE(paging.isFetching()) << s.what;
        EXPECT_EQ(items.size(), s.itemsAfter) << s.what;
        EXPECT_EQ(paging.pageNumber(), s.pageAfter) << s.what;
    }
}
