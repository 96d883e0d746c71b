#pragma once

// "我的分享": the class moments the logged-in user published, as the class feed lists them
// (three a page, pull down for the first page, pull up for the next) with the user's own
// request, a header whose publish button offers the picture and the video publish screens,
// post rows with their date and time instead of the author, and an action row with share,
// comment and delete. An empty first page is reported as a success. The class feed's
// header avatar opens it; deleting a post is OwnPostDeletion's, the other row actions are
// HappyTimeFeedActions' with this list's reply thread (type 5) and share column.

#include "moments/HappyTimeViewController.h"

class OwnPostDeletion;

class HappyTimeShareViewController : public HappyTimeViewController {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kNothingPublishedText;
    static const QString kDeletePostTitle;
    static const QString kDeleteFailedText;
    static const QString kPublishPicturesTitle;
    static const QString kPublishVideoTitle;
    static constexpr int kPublishSheetTag = 101;

    explicit HappyTimeShareViewController(QObject *parent = nullptr);

    const FeedHeaderView &header() const { return m_header; }
    OwnPostDeletion *postDeletion() const { return m_postDeletion; }
    // The header's publish button: the sheet of the two publish screens.
    void setPublishView();

protected:
    void viewDidLoad() override;
    QString listTitle() const override { return kTitle; }
    void watchEvents() override;
    FeedHeaderView makeHeader() override;
    HappyTimeFeedActions::Config actionsConfig() const override;
    std::shared_ptr<GetHappyMomentRequest> makePageRequest() const override;
    void showEmptyFirstPage() override;
    qreal postRowHeight(const QVariantMap &post) const override;
    void fillPostCell(HappyTimeCell *cell, const QVariantMap &post, const platform::IndexPath &path) override;
    void fillReplyCell(TeacherCommentFootCell *cell, const QVariantMap &reply, const platform::IndexPath &path) override;
    platform::TableViewCell *actionCell(platform::TableView &table, const QVariantMap &post,
                                        const platform::IndexPath &path) override;

private:
    void removePostAt(int section);

    OwnPostDeletion *m_postDeletion = nullptr;
};
