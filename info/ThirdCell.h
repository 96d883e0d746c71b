#pragma once

#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
class View;
}

// A row with a framed background picture, a second picture with a caption, a name and a
// text over a light band, and a shadow along the bottom. The cell makes its parts with
// zero frames; the list that shows it places them and fills them.
class ThirdCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ThirdCell(Style style = Style::Default, const QString &reuseIdentifier = {});

    platform::ImageView *backImage() const { return m_backImage; }
    platform::ImageView *dinnerImage() const { return m_dinnerImage; }
    platform::ImageView *shadowImage() const { return m_shadowImage; }
    platform::View *whiteView() const { return m_whiteView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *contentLabel() const { return m_contentLabel; }
    platform::Label *dinnerImageTextLabel() const { return m_dinnerImageTextLabel; }

private:
    platform::ImageView *m_backImage;
    platform::ImageView *m_dinnerImage;
    platform::Label *m_dinnerImageTextLabel;
    platform::View *m_whiteView;
    platform::Label *m_nameLabel;
    platform::Label *m_contentLabel;
    platform::ImageView *m_shadowImage;
};
