#pragma once

// The action row under a post of the class feed and the album feed: praise, comment,
// reply (the album's repost) and share. The screens set the pictures, rows and targets.

#include "platform/ui/TableViewCell.h"

class CustomButton;

class HappyTimeAndbabyPhotoComentCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HappyTimeAndbabyPhotoComentCell(Style style = Style::Default, const QString &reuseIdentifier = {});

    CustomButton *praiseButton() const { return m_praiseButton; }
    CustomButton *commentButton() const { return m_commentButton; }
    CustomButton *replyButton() const { return m_replyButton; }
    CustomButton *shareButton() const { return m_shareButton; }

private:
    CustomButton *m_praiseButton;
    CustomButton *m_commentButton;
    CustomButton *m_replyButton;
    CustomButton *m_shareButton;
};
