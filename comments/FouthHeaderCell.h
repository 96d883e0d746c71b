#pragma once

// The head row of a comment in a feed layout no screen shows yet: the writer's picture and
// name, a "  发布点评" button, the date, the comment text, six pictures, the clip and the
// time over a dashed foot line. A user of the cell places the views that start empty.

#include "platform/ui/TableViewCell.h"

class CustomImageView;
class CustomVoiceView;

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}

class FouthHeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FouthHeaderCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::View *backImg() const { return m_backImg; }
    platform::ImageView *topLine() const { return m_topLine; }
    platform::ImageView *leftLine() const { return m_leftLine; }
    platform::ImageView *rightLine() const { return m_rightLine; }
    platform::ImageView *userImageView() const { return m_userImageView; }
    platform::Label *userNameLabel() const { return m_userNameLabel; }
    platform::Button *publishCommentButton() const { return m_publishCommentButton; }
    platform::Label *releaseDateLabel() const { return m_releaseDateLabel; }
    platform::Label *reviewsLabel() const { return m_reviewsLabel; }
    // pictureImageViewOne .. pictureImageViewSix
    CustomImageView *pictureImageView(int index) const { return m_pictures[index]; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    platform::Label *releaseTimeLabel() const { return m_releaseTimeLabel; }
    platform::ImageView *footImageView() const { return m_footImageView; }

private:
    platform::View *m_backImg;
    platform::ImageView *m_topLine;
    platform::ImageView *m_leftLine;
    platform::ImageView *m_rightLine;
    platform::ImageView *m_userImageView;
    platform::Label *m_userNameLabel;
    platform::Button *m_publishCommentButton;
    platform::Label *m_releaseDateLabel;
    platform::Label *m_reviewsLabel;
    CustomImageView *m_pictures[6];
    CustomVoiceView *m_voiceView;
    platform::Label *m_releaseTimeLabel;
    platform::ImageView *m_footImageView;
};
