#pragma once

// The foot row of a comment in a feed layout no screen shows yet: a comment and a reply
// button on a white card with a shadow under it. The buttons have no action.

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class View;
}

class FouthFooterCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FouthFooterCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::View *backView() const { return m_backView; }
    platform::ImageView *leftLine() const { return m_leftLine; }
    platform::ImageView *rightLine() const { return m_rightLine; }
    platform::Button *commentButton() const { return m_commentButton; }
    platform::Button *replyButton() const { return m_replyButton; }
    platform::ImageView *shadowImage() const { return m_shadowImage; }

private:
    platform::View *m_backView;
    platform::ImageView *m_leftLine;
    platform::ImageView *m_rightLine;
    platform::Button *m_commentButton;
    platform::Button *m_replyButton;
    platform::ImageView *m_shadowImage;
};
