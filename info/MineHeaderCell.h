#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A header row with the user's round picture, phone number and school over the
// "body_bg.png" background. It has no factory: the list that shows it loads the layout
// "MineHeaderCell" (after registerDefaultLayout() when it brings none of its own).
class MineHeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;

    // (Re)installs the app's own "MineHeaderCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *userImagV() const { return m_userImagV; }
    platform::Label *phoneLab() const { return m_phoneLab; }
    platform::Label *schoolNameLab() const { return m_schoolNameLab; }

private:
    MineHeaderCell();
    // What loading from the layout adds: the round picture and the background.
    void awakeFromLayout();

    QPointer<platform::ImageView> m_userImagV;
    QPointer<platform::Label> m_phoneLab;
    QPointer<platform::Label> m_schoolNameLab;
};
