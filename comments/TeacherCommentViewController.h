#pragma once

// "教师点评": the teacher comments of the current class (teacher) or child (parent), three
// posts a page, each post followed by its replies and an action row. A teacher opens the
// publisher from the header and deletes own posts; everyone opens a post's reply thread,
// deletes own replies, plays voice clips and browses pictures. Pulling down reloads page
// 0, pulling up appends the next page.
//
// Deleting and merging act on ids: a deletion removes the post or reply whose id it sent,
// wherever it is when the answer comes, and a thread's result goes into the post whose id
// the thread names. A class or child switch starts the list over for the new entry.

#include "core/UniversalViewController.h"
#include "core/requests/SoapCall.h"
#include "comments/PostPages.h"
#include "comments/PublishPopMenu.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class AudioPlayer;
class CustomButton;
class CustomVoiceView;
class TeacherCommentHeadCell;
class TeacherCommentsReply;
class VoiceCache;

namespace platform {
class Button;
class GestureRecognizer;
class HttpRequest;
class ImageView;
class Label;
class LoadMoreFooter;
class RefreshControl;
class RefreshHeader;
class TableView;
}

class TeacherCommentViewController : public UniversalViewController,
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
    static const QString kDeletePostTitle;
    static const QString kDeleteReplyTitle;
    static const QString kNotOwnPostTitle;
    static constexpr int kPageSize = 3;
    static constexpr int kDeletePostSheetTag = 10000;
    static constexpr int kDeleteReplySheetTag = 10001;

    explicit TeacherCommentViewController(QObject *parent = nullptr);
    ~TeacherCommentViewController() override;

    // Set by the openers; the list itself reads neither.
    bool fromHomePage() const { return m_fromHomePage; }
    void setFromHomePage(bool value) { m_fromHomePage = value; }
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

    // --- state
    const QList<QVariantMap> &listArray() const { return m_listArray; }
    int pageNumber() const { return m_pages.pageNumber; }
    int refreshState() const { return m_pages.refreshState; }
    bool isFetching() const { return m_pages.isFetching(); }
    platform::IndexPath deleteIndexPath() const { return m_deleteIndexPath; }
    platform::TableView *tableView() const { return m_tableView; }
    platform::RefreshHeader *refreshHeader() const { return m_pages.header; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_pages.footer; }
    platform::Label *teacherLabel() const { return m_teacherLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::Button *publishButton() const { return m_publishButton; }
    AudioPlayer *audioPlayer() const { return m_audioPlayer; }
    PublishPopMenu &popMenu() { return m_popMenu; }

    // --- loading
    void getDataFromServer();
    void classesSwitch();
    void babiesSwitch();
    void teacherCommentSendSuccess();
    // The thread's result: `info` carries "data" (the replies), "indexPath" and "messageId".
    void replyTypeTeacherComment(const QVariantMap &info);

    // --- actions (a button or the tapped view carries its row)
    void setPublishView();
    void popController();
    void cellReviewButtonAction(CustomButton *sender);
    void cellDeleteButtonAction(CustomButton *sender);
    void cellPraiseButtonAction(CustomButton *sender);
    void cellShareBabyPhotoButtonAction(CustomButton *sender);
    // A tap on the clip of a post or of a reply, by its row.
    void voiceImageSingleTap(const platform::IndexPath &path);
    void replyVoiceImageTap(const platform::IndexPath &path);
    // Picture views one to six, by `index` 0 to 5.
    void imageSingleTap(platform::GestureRecognizer *tap, int index);
    void downloadVoice(const QString &url);
    void openReplyThread(const platform::IndexPath &path);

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
    using Fetch = PostPages::Fetch;
    // What a deletion sent: the item's id and, for a reply, the id of its post.
    struct Deletion {
        QString messageId;
        QString messageType;
        QString postId;
    };

    void setupTableView();
    void startFetch(RefreshState refresh);
    // A reply of the service, a failed one after a transport failure; `cancelled` when this
    // screen cancelled it.
    using ReplyHandler = std::function<void(TeacherCommentViewController &, const TeacherCommentsReply &, bool cancelled)>;
    std::shared_ptr<platform::HttpRequest> send(const QString &operation, const SoapFields &fields, const QString &name,
                                                ReplyHandler done);
    void fetchEnded(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled);
    void startOver();
    void deleteItem(const Deletion &deletion);
    void deletionEnded(const Deletion &deletion, const TeacherCommentsReply &reply);
    void askToDelete(const platform::IndexPath &path, const QString &title, int tag);
    void playClip(const QString &url, CustomVoiceView *view);
    void fillPostRow(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path);
    void attachPostGestures(TeacherCommentHeadCell *cell);
    platform::TableViewCell *actionRow(platform::TableView &table, const platform::IndexPath &path);
    QVariantMap postAt(int section) const;
    int sectionOfPost(const QString &postId) const;
    QString childId() const;

    bool m_fromHomePage = false;
    QVariantMap m_pushDict;
    QList<QVariantMap> m_listArray;
    platform::IndexPath m_deleteIndexPath{0, 0};
    PostPages m_pages;
    AudioPlayer *m_audioPlayer = nullptr;
    VoiceCache *m_voiceCache = nullptr;
    PublishPopMenu m_popMenu;

    QPointer<platform::TableView> m_tableView;
    platform::ImageView *m_headerImageView = nullptr;
    platform::Label *m_teacherLabel = nullptr;
    platform::ImageView *m_teacherBackImageView = nullptr;
    platform::ImageView *m_teacherImageView = nullptr;
    platform::Label *m_dateLabel = nullptr;
    platform::Button *m_publishButton = nullptr;
};
