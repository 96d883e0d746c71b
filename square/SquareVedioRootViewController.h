#pragma once

// One age-group page of the column pages: the resources of its column fetched nine at a
// time, as a video grid or an audio list with pull-to-refresh and load-more. The page owns
// its requests: when the column screen drops it on a reload, its fetch ends with it and no
// reply reaches it.

#include "core/UniversalViewController.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "square/ResourceItems.h"
#include "square/SquareResourcePaging.h"
#include "square/ZGColumnModel.h"
#include "widgets/ContentSubViewProtocol.h"

#include <QList>
#include <QPointer>

#include <memory>

#include "platform/ui/CollectionView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

class CustomButton;
class ResourceServiceRequest;

class SquareVedioRootViewController : public UniversalViewController,
                                      public ContentSubViewProtocol,
                                      public platform::CollectionViewDataSource,
                                      public platform::CollectionViewDelegate,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SquareVedioRootViewController(const ZGColumnModel &columnModel, QObject *parent = nullptr);
    ~SquareVedioRootViewController() override;

    const ZGColumnModel &columnModel() const { return m_columnModel; }
    bool isVedio() const { return m_isVedio; }
    const QList<SquareResourceItem> &vedioArray() const { return m_vedioArray; }
    const SquareResourcePaging &paging() const { return m_paging; }
    // Only the one of the page's kind exists.
    platform::CollectionView *squareCollectionView() const { return m_grid; }
    platform::TableView *tableView() const { return m_table; }
    platform::RefreshHeader *refreshHeader() const { return m_header; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_footer; }

    // Sends the list call for the current page unless one is running.
    virtual void getSquareListDataToSeivce();
    void refreshViewBeginRefreshing(platform::RefreshControl *view);
    // Plays a video item in the video page.
    virtual void squareSelectItemWithDictionary(const SquareResourceItem &item);
    // The play button of an audio row: the row of its index path, as a tap on the row.
    virtual void cellPlayButtonAction(CustomButton *sender);

    // The page's own fetch of the current page; the four age-group pages turn it off.
    void msContentViewViewAtIndexWillAppear(ZovMSContentView &contentView, int index) override;

    int numberOfItems(platform::CollectionView &view, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView &view, const platform::IndexPath &path) override;
    void didSelectItem(platform::CollectionView &view, const platform::IndexPath &path) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;

    // Builds the list view of the kind in m_isVedio at listFrame(), with the refresh views.
    void refreshConfigViews();
    virtual QRectF listFrame() const;
    virtual void registerGridCell(platform::CollectionView &grid);
    // A switch of age group or kind: the running fetch is cancelled, the list emptied and
    // shown empty at once, back to page 1 from the header.
    void restartList();
    void reloadList();
    // Cancels the running fetch: its control ends and a load-more gives its page step back.
    void cancelRunningFetch();
    // Removes and deletes the list view with its refresh views, before the other kind's is built.
    void dropListViews();
    // Reloads the list view and ends the refresh view of the current refresh state.
    void doneWithView();
    // A tapped item enters the play history (once per resource id).
    // An audio item: into the play history, then its audio page.
    void openAudioAt(int index);
    void addSquareHistoryAt(int index);

    // What a fetch asked for; a reply for anything else is dropped. `query` is what narrows
    // the list besides its kind: the age group here, the keyword in the search.
    struct FetchKey {
        QString query;
        bool isVedio = true;
        int page = 1;
        bool operator==(const FetchKey &) const = default;
    };
    virtual QString fetchQuery() const { return m_columnModel.gradeId; }
    // The list call for `key`.
    virtual std::shared_ptr<ResourceServiceRequest> listRequest(const FetchKey &key) const;
    // What page 1 without items shows.
    virtual QString emptyFirstPageText() const { return SquareResourcePaging::kEmptyFirstPageText; }
    virtual QSizeF gridItemSize() const { return QSizeF(145, 140); }

private:
    FetchKey currentFetchKey() const;
    void getTypeRequstFinished(const QVariant &reply);
    void requestFailed();
    // A cancelled fetch (disappearance, switch), or the running fetch's reply once the list
    // asks for something else: its control ends, its page step is undone.
    void requestCancelled();

protected:

    ZGColumnModel m_columnModel;
    bool m_isVedio = true;
    SquareResourcePaging m_paging;
    QList<SquareResourceItem> m_vedioArray;
    QPointer<platform::CollectionView> m_grid;
    QPointer<platform::TableView> m_table;
    QPointer<platform::RefreshHeader> m_header;
    QPointer<platform::LoadMoreFooter> m_footer;
    std::weak_ptr<ResourceServiceRequest> m_fetch;
};
