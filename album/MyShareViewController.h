#pragma once

// "我的相册": the user's own album posts in the current class (teacher) or child's class
// (parent), as the album feed lists them but five a page from "myBabyAlbum", with a header
// whose publish button opens the album publish screen, post rows with their date and time
// instead of the author, and an action row with share, comment and delete. The album feed's
// header avatar opens it; deleting a post is OwnPostDeletion's, the other row actions are
// HappyTimeFeedActions' with this list's reply thread (type 3) and share column.

#include "album/BabyPhotoViewController.h"

class OwnPostDeletion;

class MyShareViewController : public BabyPhotoViewController {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kNothingPublishedText;
    static const QString kDeletePostTitle;
    static constexpr int kPageSize = 5;

    explicit MyShareViewController(QObject *parent = nullptr);

    const FeedHeaderView &header() const { return m_header; }
    OwnPostDeletion *postDeletion() const { return m_postDeletion; }
    // The header's publish button.
    void pushToPublishView();

protected:
    void viewDidLoad() override;
    QString listTitle() const override { return kTitle; }
    void watchEvents() override;
    FeedHeaderView makeHeader() override;
    HappyTimeFeedActions::Config actionsConfig() const override;
    // Nothing is reposted from here.
    void setupChooser() override {}
    platform::HttpRequestPtr makePageCall(const QString &entryId, int page) const override;
    TeacherCommentsReply readPage(const QByteArray &body) const override;
    void showEmptyFirstPage() override;
    qreal rowHeight(const QVariantMap &post, int row) const override;
    void fillPostCell(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path) override;
    platform::TableViewCell *actionCell(platform::TableView &table, const QVariantMap &post,
                                        const platform::IndexPath &path) override;

private:
    void removePostAt(int section);

    OwnPostDeletion *m_postDeletion = nullptr;
};
