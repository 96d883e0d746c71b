#pragma once

// The head of a post in the comment and album lists: author, dates, text, up to six
// pictures, a voice clip and a bottom line. The cell makes its views once with their
// styles; the screen that fills a row places every one of them and sets their texts. The
// two publish-date labels and the praise icon and count belong to the album lists.

#include "platform/ui/TableViewCell.h"

#include <array>

class CustomImageView;
class CustomVoiceView;

namespace platform {
class ImageView;
class Label;
class View;
}

class TeacherCommentHeadCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kIdentifier;
    static constexpr int kPictureCount = 6;

    explicit TeacherCommentHeadCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                                    QWidget *parent = nullptr);

    platform::View *topLineView() const { return m_topLineView; }
    platform::ImageView *userImageView() const { return m_userImageView; }
    platform::Label *userNameLabel() const { return m_userNameLabel; }
    platform::Label *releaseDateLabel() const { return m_releaseDateLabel; }
    platform::Label *publishDateFirstLabel() const { return m_publishDateFirstLabel; }
    platform::Label *publishDateSecondLabel() const { return m_publishDateSecondLabel; }
    platform::Label *reviewsLabel() const { return m_reviewsLabel; }
    // Picture views one to six, by index 0 to 5.
    CustomImageView *pictureImageView(int index) const { return m_pictures.at(index); }
    const std::array<CustomImageView *, kPictureCount> &pictureImageViews() const { return m_pictures; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    platform::Label *releaseTimeLabel() const { return m_releaseTimeLabel; }
    platform::ImageView *footImageView() const { return m_footImageView; }
    platform::ImageView *imgPraiseIcon() const { return m_imgPraiseIcon; }
    platform::Label *praiseLabel() const { return m_praiseLabel; }

private:
    platform::View *m_topLineView;
    platform::ImageView *m_userImageView;
    platform::Label *m_userNameLabel;
    platform::Label *m_releaseDateLabel;
    platform::Label *m_publishDateFirstLabel;
    platform::Label *m_publishDateSecondLabel;
    platform::Label *m_reviewsLabel;
    std::array<CustomImageView *, kPictureCount> m_pictures{};
    CustomVoiceView *m_voiceView;
    platform::Label *m_releaseTimeLabel;
    platform::ImageView *m_footImageView;
    platform::ImageView *m_imgPraiseIcon;
    platform::Label *m_praiseLabel;
};
