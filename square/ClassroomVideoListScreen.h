#pragma once

// The paged classroom video grid that the classroom video list and the keyword search both
// are: the grid with its count header, pull-to-refresh and load-more over the shared page
// rules, one fetch at a time, and a play history entry for every tapped video. A fetch
// cancelled by the screen going away counts as a failed one, so the next load-more asks
// the same page again.

#include "core/UniversalViewController.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "square/ResourceItems.h"
#include "square/SquareResourcePaging.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <memory>

#include "platform/ui/CollectionView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

class ResourceServiceRequest;

class ClassroomVideoListScreen : public UniversalViewController,
                                 public platform::CollectionViewDataSource,
                                 public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    const QList<SquareResourceItem> &listArray() const { return m_listArray; }
    const SquareResourcePaging &paging() const { return m_paging; }
    int pageNumber() const { return m_paging.pageNumber(); }
    platform::CollectionView *collectionView() const { return m_grid; }
    platform::RefreshHeader *refreshHeader() const { return m_header; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_footer; }

    void refreshViewBeginRefreshing(platform::RefreshControl *view);

    int numberOfItems(platform::CollectionView &view, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView &view, const platform::IndexPath &path) override;
    platform::View *viewForHeader(platform::CollectionView &view, int section) override;
    void didSelectItem(platform::CollectionView &view, const platform::IndexPath &path) override;

protected:
    struct Texts {
        QString failed;
        QString emptyFirstPage;
        QString noMore;
    };
    ClassroomVideoListScreen(Texts texts, qreal itemHeight, QObject *parent);

    // The grid at `frame`, with its header and footer.
    void buildGrid(const QRectF &frame);
    // The request for the current page; null sends nothing.
    virtual std::shared_ptr<ResourceServiceRequest> makeRequest(int page) = 0;
    // Whether a reply to the fetch of `page` that `request` made still belongs on screen.
    virtual bool replyStillWanted(const ResourceServiceRequest &request, int page) const;
    // How the count header looks: the search's text is bold and has no marker before it; the
    // list keeps the header's plain font and its marker.
    struct HeaderLook {
        QColor background;
        QFont font;
        bool marker = false;
    };
    virtual HeaderLook headerLook(bool hasItems) const = 0;
    // Sends the current page unless a fetch runs.
    void sendCurrentPage();
    // Drops the fetch in flight and the page count: the next pull starts from page 1.
    void resetPaging();

    void viewWillDisappear(bool animated) override;

private:
    void replied(const QVariant &reply);
    void failed();
    void doneWithView();

    Texts m_texts;
    qreal m_itemHeight;
    SquareResourcePaging m_paging;
    QList<SquareResourceItem> m_listArray;
    QPointer<platform::CollectionView> m_grid;
    QPointer<platform::RefreshHeader> m_header;
    QPointer<platform::LoadMoreFooter> m_footer;
};
