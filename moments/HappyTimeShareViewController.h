#pragma once

// "我的分享": the class moments the logged-in user published, three a page in the server's
// order, each as a section of rows (the post with its date, one row per reply, the action
// row with share, comment and delete). The header's publish button offers the picture and
// the video publish screens; a publication brings the first page back at the top. Pull
// down for the first page again, pull up for the next; a page that fails leaves the list as
// it was and is asked for again by the next pull-up.
//
// The class feed's header avatar opens it; what the rows do is HappyTimeFeedActions' (with
// this list's reply thread and share column) and OwnPostDeletion's.

#include "app/UniversalViewController.h"
#include "moments/FeedHeaderView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class GetMyHappyMomentRequest;
class HappyTimeCell;
class HappyTimeFeedActions;
class OwnPostDeletion;

namespace platform {
class LoadMoreFooter;
class RefreshHeader;
class TableView;
}

class HappyTimeShareViewController : public UniversalViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum RefreshState { RefreshReplace = 0, RefreshAppend = 1 };

    static const QString kTitle;
    static const QString kFetchingText;
    static const QString kFetchFailedText;
    static const QString kNoMoreText;
    static const QString kNothingPublishedText;
    static const QString kDeletePostTitle;
    static const QString kDeleteFailedText;
    static const QString kPublishPicturesTitle;
    static const QString kPublishVideoTitle;
    static constexpr int kPublishSheetTag = 101;
    static constexpr int kPageSize = 3;

    explicit HappyTimeShareViewController(QObject *parent = nullptr);
    ~HappyTimeShareViewController() override;

    // --- state
    const QVariantList &listArray() const { return m_listArray; }
    int pageNumber() const { return m_pageNumber; }
    int refreshState() const { return m_refreshState; }
    bool isFetching() const { return !m_pendingPage.expired(); }
    platform::TableView *tableView() const { return m_tableView; }
    platform::RefreshHeader *refreshHeader() const { return m_refreshHeader; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_loadMoreFooter; }
    const FeedHeaderView &header() const { return m_header; }
    HappyTimeFeedActions *actions() const { return m_actions; }
    OwnPostDeletion *postDeletion() const { return m_postDeletion; }
    std::optional<QVariantMap> postAt(int section) const;

    // --- loading
    void getDataFromServer();
    // Reloads the table and ends the pull of the current refresh state.
    void reloadTableView();

    // --- header and notifications
    void setPublishView();
    void happyTimePublishSuccess();
    void replyTypeMyHappyTime(const QVariantMap &userInfo);
    void replyVoiceImageTap(const platform::IndexPath &path);

    // Table data source and delegate.
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct Fetch {
        int page;
        int refresh;
    };
    void fetchFinished(const Fetch &fetch, const std::optional<QVariantList> &posts);
    void fetchFailed(const Fetch &fetch, const QString &message);
    void fetchCancelled(const Fetch &fetch);
    void endRefreshing(int refresh);
    void removePost(const QString &postId);
    void fillPostCell(HappyTimeCell *cell, const QVariantMap &post, const platform::IndexPath &path);
    void attachPostTaps(HappyTimeCell *cell);

    QVariantList m_listArray;
    int m_pageNumber = 1;
    int m_refreshState = RefreshReplace;
    std::optional<platform::IndexPath> m_voiceTappedRow;
    platform::TableView *m_tableView = nullptr;
    platform::RefreshHeader *m_refreshHeader = nullptr;
    platform::LoadMoreFooter *m_loadMoreFooter = nullptr;
    FeedHeaderView m_header;
    HappyTimeFeedActions *m_actions = nullptr;
    OwnPostDeletion *m_postDeletion = nullptr;
    std::weak_ptr<GetMyHappyMomentRequest> m_pendingPage;
};
