#pragma once

// The class moments feed ("家园圈"): the posts of the current class (teacher) or child
// (parent), three a page in the order the server sends them, each as a section of rows:
// the post, one row per reply, then the action row. Pull down for the first page again,
// pull up for the next. The header shows the user and leads to their own moments.
//
// A page that fails leaves the list as it was and is asked for again by the next pull-up.
// The feed loads by itself only while it is empty; a switch of class or child shows after a
// pull-down. The user's own moments (HappyTimeShareViewController) are this list with its
// own request, header, post rows, action row and notifications (the protected hooks).

#include "core/UniversalViewController.h"
#include "moments/FeedHeaderView.h"
#include "moments/FeedListKit.h"
#include "moments/HappyTimeFeedActions.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class GetHappyMomentRequest;
class HappyTimeAndbabyPhotoComentCell;
class HappyTimeCell;
class TeacherCommentFootCell;

namespace platform {
class ImageView;
class Label;
class LoadMoreFooter;
class Notification;
class RefreshHeader;
class TableView;
class View;
}

class HappyTimeViewController : public UniversalViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum RefreshState { RefreshReplace = 0, RefreshAppend = 1 };

    static const QString kTitle;
    static const QString kFetchingText;
    static const QString kFetchFailedText;
    static const QString kNoMoreText;
    static const QString kNothingFoundText;
    static const QString kPostCellIdentifier;
    static const QString kReplyCellIdentifier;
    static const QString kActionCellIdentifier;
    static constexpr int kPageSize = 3;

    explicit HappyTimeViewController(QObject *parent = nullptr);
    ~HappyTimeViewController() override;

    // --- state
    const QVariantList &listArray() const { return m_listArray; }
    int pageNumber() const { return m_pageNumber; }
    int refreshState() const { return m_refreshState; }
    bool isFetching() const { return !m_pendingPage.expired(); }
    platform::TableView *tableView() const { return m_tableView; }
    platform::RefreshHeader *refreshHeader() const { return m_refreshHeader; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_loadMoreFooter; }
    platform::Label *userLabel() const { return m_header.userLabel; }
    platform::ImageView *userImageView() const { return m_header.userImageView; }
    // The own list's publish button; none on the class feed.
    platform::Button *publishButton() const { return m_header.publishButton; }
    // What the rows' buttons and taps do.
    HappyTimeFeedActions *actions() const { return m_actions; }

    // --- loading
    void getDataFromServer();
    void reloadTableView();
    // The post of a section; nothing past the list.
    std::optional<QVariantMap> postAt(int section) const;

    // --- notifications
    void happyTimePublishSuccess();
    void personalInformationUpdated();
    // The reply thread came back with its replies ("indexPath", "data" and "messageId").
    void replyTypeHappyTime(const QVariantMap &userInfo);
    // The reply thread was opened from `path` for the post `postId`.
    void replyThreadOpened(const platform::IndexPath &path, const QString &postId);
    void pushToMyShareView();
    // The voice view of a reply row was tapped.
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

    // --- what a variant of the list changes
    virtual QString listTitle() const { return kTitle; }
    virtual void watchEvents();
    virtual FeedHeaderView makeHeader();
    virtual HappyTimeFeedActions::Config actionsConfig() const { return {}; }
    virtual std::shared_ptr<GetHappyMomentRequest> makePageRequest() const;
    // An empty first page: the list shows nothing but its header.
    virtual void showEmptyFirstPage();
    virtual qreal postRowHeight(const QVariantMap &post) const;
    virtual void fillPostCell(HappyTimeCell *cell, const QVariantMap &post, const platform::IndexPath &path);
    virtual void fillReplyCell(TeacherCommentFootCell *cell, const QVariantMap &reply, const platform::IndexPath &path);
    virtual platform::TableViewCell *actionCell(platform::TableView &table, const QVariantMap &post,
                                                const platform::IndexPath &path);
    // How the row actions reach the list.
    HappyTimeFeedActions::Host actionsHost();

    QVariantList m_listArray;
    QPointer<platform::TableView> m_tableView;
    FeedHeaderView m_header;
    HappyTimeFeedActions *m_actions = nullptr;

private:
    struct Fetch {
        int page;
        int refresh; // RefreshReplace or RefreshAppend: what the answer does to the list
        int pull;    // the refresh state when it was sent: which pull view waits for it
    };
    void fetchFinished(const Fetch &fetch, const std::optional<QVariantList> &posts);
    void fetchFailed(const Fetch &fetch, const QString &message);
    void fetchCancelled(const Fetch &fetch);
    // A newer fetch of kind `nextRefresh` supersedes the page on its way: that page's reply
    // is dropped and the page number goes back to the pages on screen.
    void dropPendingPage(int nextRefresh);
    void endRefreshing(int refresh);
    void attachPostTaps(HappyTimeCell *cell);
    void attachActionTargets(HappyTimeAndbabyPhotoComentCell *cell);
    void fillActionCell(HappyTimeAndbabyPhotoComentCell *cell, const QVariantMap &post, const platform::IndexPath &path);

    // The post the reply thread was opened for.
    std::optional<FeedListKit::ReplyThread> m_replyThread;

    int m_pageNumber = 1;
    // The page number before the page on its way was asked for.
    int m_pageBeforePending = 1;
    // The pull (or fetch of the list's own) the page on its way was asked by: RefreshAppend
    // for the footer. An empty list's pull-up still asks for page 1 (Fetch::refresh).
    int m_refreshState = RefreshReplace;
    QPointer<platform::RefreshHeader> m_refreshHeader;
    QPointer<platform::LoadMoreFooter> m_loadMoreFooter;
    std::weak_ptr<GetHappyMomentRequest> m_pendingPage;
};
