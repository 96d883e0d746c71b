#pragma once

// The page rules of a square resource list fetched nine at a time: which page a pull asks
// for (page 1 on either pull while the list holds nothing), what a reply does to the items, and how a failed or dropped load-more gives its page
// step back so that the next load-more asks for the same page. One fetch at a time: a pull
// while one runs starts nothing. The list screen keeps the views; this keeps the counting.
//
//   if (paging.beginPull(SquareResourcePaging::Footer, items.isEmpty()))
//       fetch(paging.pageNumber());               // paging.fetchStarted() when it is sent
//   ...
//   switch (paging.finish(items, ResourceServiceRequest::resourceList(reply))) { ... }

#include <QList>
#include <QString>
#include <QVariantList>

class SquareResourceItem;

class SquareResourcePaging {
public:
    // Which refresh view asked: the pull-to-refresh header (also the list's own first
    // fetch) or the load-more footer.
    enum RefreshState { Header = 0, Footer = 1 };
    enum class Outcome {
        Replaced,       // page 1 with items: they replace the list
        Appended,       // a later page with items: appended
        EmptyFirstPage, // page 1 without items: the list stays, kEmptyFirstPageText
        NoMorePages,    // a later page without items: the list stays, the page step undone, kNoMoreText
    };

    static const QString kEmptyFirstPageText;
    static const QString kNoMoreText;
    static const QString kFailedText;

    int pageNumber() const { return m_page; }
    RefreshState refreshState() const { return m_state; }
    bool isFetching() const { return m_fetching; }

    // Back to page 1 from the header, nothing running.
    void reset();
    // A pull of `from`: the header asks page 1, the footer the page after the last one, or
    // page 1 too while the list holds nothing (`listIsEmpty`: its first page failed or came
    // empty, so there is no page to go on from). False, changing nothing, while a fetch runs.
    bool beginPull(RefreshState from, bool listIsEmpty);
    // The fetch of pageNumber() has gone out.
    void fetchStarted() { m_fetching = true; }

    // A reply's items (already read as a list; anything that was not one is empty).
    Outcome finish(QList<SquareResourceItem> &items, const QVariantList &page);
    // A failure or a cancelled fetch: a load-more gives its page step back.
    void fail();

private:
    int m_page = 1;
    RefreshState m_state = Header;
    bool m_fetching = false;
};
