#pragma once

// The post row of the moment lists: avatar, name, time, the text, up to six pictures (or a
// video's picture with the play mark), and the praise line. The cell only builds and styles
// its views; the list screens fill the texts and set the frames (HappyTimeRowLayout for the
// class feed), so the same cell serves layouts that differ per screen.

#include "platform/ui/TableViewCell.h"

#include <QList>

class CustomButton;
class CustomImageView;

namespace platform {
class ImageView;
class Label;
class View;
}

class HappyTimeCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kPictureCount = 6;

    explicit HappyTimeCell(Style style = Style::Default, const QString &reuseIdentifier = {});

    platform::View *topLineView() const { return m_topLineView; }
    platform::ImageView *userImageView() const { return m_userImageView; }
    platform::Label *userNameLabel() const { return m_userNameLabel; }
    platform::Label *releaseDateLabel() const { return m_releaseDateLabel; }
    platform::Label *publishDateFirstLabel() const { return m_publishDateFirstLabel; }
    platform::Label *publishDateSecondLabel() const { return m_publishDateSecondLabel; }
    platform::Label *reviewsLabel() const { return m_reviewsLabel; }
    // pictureImageViewOne .. pictureImageViewSix, in order.
    const QList<CustomImageView *> &pictureImageViews() const { return m_pictureImageViews; }
    CustomImageView *videoBackImageView() const { return m_videoBackImageView; }
    CustomImageView *videoPlayImageView() const { return m_videoPlayImageView; }
    platform::Label *releaseTimeLabel() const { return m_releaseTimeLabel; }
    CustomButton *reviewButton() const { return m_reviewButton; }
    CustomButton *deleteButton() const { return m_deleteButton; }
    CustomButton *shareButton() const { return m_shareButton; }
    platform::ImageView *footImageView() const { return m_footImageView; }
    platform::ImageView *imgPraiseIcon() const { return m_imgPraiseIcon; }
    platform::Label *praiseLabel() const { return m_praiseLabel; }
    QString videoUrlString() const { return m_videoUrlString; }
    void setVideoUrlString(const QString &url) { m_videoUrlString = url; }

private:
    platform::View *m_topLineView;
    platform::ImageView *m_userImageView;
    platform::Label *m_userNameLabel;
    platform::Label *m_releaseDateLabel;
    platform::Label *m_publishDateFirstLabel;
    platform::Label *m_publishDateSecondLabel;
    platform::Label *m_reviewsLabel;
    QList<CustomImageView *> m_pictureImageViews;
    CustomImageView *m_videoBackImageView;
    CustomImageView *m_videoPlayImageView;
    platform::Label *m_releaseTimeLabel;
    CustomButton *m_reviewButton;
    CustomButton *m_deleteButton;
    CustomButton *m_shareButton;
    platform::ImageView *m_footImageView;
    platform::ImageView *m_imgPraiseIcon;
    platform::Label *m_praiseLabel;
    QString m_videoUrlString;
};
