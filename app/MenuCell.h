#pragma once

#include "app/MenuCellDelegate.h"
#include "platform/ui/DelegatePointer.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
class Switch;
}

// A menu row with an icon, a white title and a switch over a backdrop picture; a change of
// the switch is reported to the delegate.
class MenuCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MenuCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::ImageView *backImage() const { return m_backImage; }
    platform::ImageView *menuImage() const { return m_menuImage; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Switch *mySwitch() const { return m_mySwitch; }

    MenuCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(MenuCellDelegate *delegate) { m_delegate = delegate; }

private:
    platform::ImageView *m_backImage;
    platform::ImageView *m_menuImage;
    platform::Label *m_titleLabel;
    platform::Switch *m_mySwitch;
    platform::DelegatePointer<MenuCellDelegate> m_delegate;
};
