#pragma once

// The class album feed ("班级圈"): the album posts of the current class (teacher) or child
// (parent), three a page in the server's order, each as a section of rows: the post, one
// row per reply, then the action row (praise, share sheet, comment, repost to classes).
// Pull down for the first page again, pull up for the next; a page that fails leaves the
// list as it was and is asked for again by the next pull-up.
//
// A list keeps the class entry its first page was fetched with: later pages of that list
// ask for the same class, whatever was switched meanwhile. The user's own album
// (MyShareViewController) is this list with its own operation, header, post rows, action
// row and notifications (the protected hooks).

#include "core/UniversalViewController.h"
#include "comments/PostPages.h"
#include "moments/FeedHeaderView.h"
#include "moments/FeedListKit.h"
#include "moments/HappyTimeFeedActions.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "widgets/NoticeShareChooser.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class HappyTimeAndbabyPhotoComentCell;
class TeacherCommentHeadCell;
class TeacherCommentsReply;

namespace platform {
class ImageView;
class Label;
class LoadMoreFooter;
class Notification;
class RefreshHeader;
class TableView;
}

class BabyPhotoViewController : public UniversalViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum RefreshState { RefreshFirstPage = 0, RefreshNextPage = 1 };

    static const QString kTitle;
    static const QString kService;
    static inline const QString &kFailedText = PostPages::kFailedText;
    static inline const QString &kNoMoreText = PostPages::kNoMoreText;
    static inline const QString &kEmptyText = PostPages::kEmptyText;
    static const QString kPublishSuccessEvent;
    static const QString kDeleteSuccessEvent;
    static constexpr int kPageSize = 3;
    static constexpr int kChooserDelayMs = 500;
    static constexpr double kChooserSeconds = 0.5;

    explicit BabyPhotoViewController(QObject *parent = nullptr);
    ~BabyPhotoViewController() override;

    // --- state
    const QVariantList &listArray() const { return m_listArray; }
    int pageNumber() const { return m_pages.pageNumber; }
    int refreshState() const { return m_pages.refreshState; }
    bool isFetching() const { return m_pages.isFetching(); }
    platform::TableView *tableView() const { return m_tableView; }
    platform::RefreshHeader *refreshHeader() const { return m_pages.header; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_pages.footer; }
    platform::Label *userLabel() const { return m_header.userLabel; }
    platform::ImageView *userImageView() const { return m_header.userImageView; }
    // The own list's publish button; none on the class feed.
    platform::Button *publishButton() const { return m_header.publishButton; }
    HappyTimeFeedActions *actions() const { return m_actions; }
    // The teacher's class chooser (nothing for other users).
    NoticeShareChooser *childBackView() const { return m_childBackView; }
    std::optional<QVariantMap> postAt(int section) const;

    // --- actions of the rows and the header
    // The repost button: a teacher chooses classes first, a parent reposts at once.
    void cellShareButtonAction(const platform::IndexPath &path);
    void selectChildButtonAction();
    void pushToMyShareView();
    // Picture k (1 to 6) of a post row.
    void imageSingleTap(const platform::IndexPath &path, int k);
    void replyVoiceImageTap(const platform::IndexPath &path);

    // --- notifications
    void babyAlbumPublishSuccess();
    void personalInformationUpdated();
    // A class or child switch posted with `object`: only an album feed as object acts.
    void classesSwitch(QObject *object, bool baby);
    void replyTypeBabyPhoto(const QVariantMap &userInfo);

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
    virtual HappyTimeFeedActions::Config actionsConfig() const;
    // The teacher's class chooser for reposts.
    virtual void setupChooser();
    // The page call for the class entry `entryId` and the page index, and its reading.
    virtual platform::HttpRequestPtr makePageCall(const QString &entryId, int page) const;
    virtual TeacherCommentsReply readPage(const QByteArray &body) const;
    // An empty first page: the list shows nothing but its header.
    virtual void showEmptyFirstPage();
    virtual qreal rowHeight(const QVariantMap &post, int row) const;
    virtual void fillPostCell(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path);
    virtual platform::TableViewCell *actionCell(platform::TableView &table, const QVariantMap &post,
                                                const platform::IndexPath &path);

    QVariantList m_listArray;
    QPointer<platform::TableView> m_tableView;
    FeedHeaderView m_header;
    HappyTimeFeedActions *m_actions = nullptr;

private:
    struct Fetch : PostPages::Fetch {
        QString entryId;
    };
    void setupTableView();
    void startFetch(int refresh);
    void getDataFromServer();
    void fetchEnded(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled);
    void startOver();
    void moveChooser(qreal y);
    void postShareContentDataToService(const QString &postId, const QString &targets);
    void fillActionCell(HappyTimeAndbabyPhotoComentCell *cell, const QVariantMap &post, const platform::IndexPath &path);
    void attachPostTaps(TeacherCommentHeadCell *cell);
    void attachActionTargets(HappyTimeAndbabyPhotoComentCell *cell);
    // The current class entry's id for the list: "classId" for a teacher, else "classRoleId".
    static QString currentEntryId();

    PostPages m_pages;
    // The class entry the shown list's first page was fetched with.
    QString m_listEntryId;
    // The post of the repost tap, for the chooser's confirm.
    QString m_repostPostId;
    std::optional<FeedListKit::ReplyThread> m_replyThread;

    QPointer<NoticeShareChooser> m_childBackView;
};
