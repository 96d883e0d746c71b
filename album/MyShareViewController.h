#pragma once

// "我的相册": the user's own album posts in the current class (teacher) or child's class
// (parent), five a page in the server's order, each as a section of rows (the post with its
// date, one row per reply, the action row with share, comment and delete). The header's
// publish button opens the album publish screen; a publication brings the first page back
// at the top. Pull down for the first page again, pull up for the next; a page that fails
// leaves the list as it was and is asked for again by the next pull-up.
//
// The album feed's header avatar opens it; what the rows do is HappyTimeFeedActions' (with
// this list's reply thread and share column) and OwnPostDeletion's.

#include "app/UniversalViewController.h"
#include "moments/FeedHeaderView.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class HappyTimeFeedActions;
class OwnPostDeletion;
class TeacherCommentHeadCell;
class TeacherCommentsReply;

namespace platform {
class LoadMoreFooter;
class RefreshHeader;
class TableView;
}

class MyShareViewController : public UniversalViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum RefreshState { RefreshFirstPage = 0, RefreshNextPage = 1 };

    static const QString kTitle;
    static const QString kService;
    static const QString kFailedText;
    static const QString kNoMoreText;
    static const QString kNothingPublishedText;
    static const QString kDeletePostTitle;
    static constexpr int kPageSize = 5;

    explicit MyShareViewController(QObject *parent = nullptr);
    ~MyShareViewController() override;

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

    // --- header, rows and notifications
    void pushToPublishView();
    void babyAlbumPublishSuccess();
    void replyTypeMyBabyPhoto(const QVariantMap &userInfo);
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
    void startFetch(int refresh, int page);
    void getDataFromServer();
    void fetchEnded(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled);
    void endRefresh(const Fetch &fetch, bool failed);
    void removePost(const QString &postId);
    void fillPostCell(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path);
    void attachPostTaps(TeacherCommentHeadCell *cell);

    QVariantList m_listArray;
    int m_pageNumber = 0;
    int m_refreshState = RefreshFirstPage;
    std::weak_ptr<platform::HttpRequest> m_pendingPage;
    std::optional<platform::IndexPath> m_voiceTappedRow;
    platform::TableView *m_tableView = nullptr;
    platform::RefreshHeader *m_refreshHeader = nullptr;
    platform::LoadMoreFooter *m_loadMoreFooter = nullptr;
    FeedHeaderView m_header;
    HappyTimeFeedActions *m_actions = nullptr;
    OwnPostDeletion *m_postDeletion = nullptr;
};
