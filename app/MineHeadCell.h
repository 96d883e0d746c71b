#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class ImageView;
class Label;
class TableView;
}

// The me tab's header row: the user's round picture and name over the school banner, the
// school at the bottom right. Its views come from the layout "MineHeadCell".
class MineHeadCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;

    // The cell the layout makes; null when the layout's last object is not a MineHeadCell.
    static MineHeadCell *discoveryCell();
    // A cell dequeued from `tableView` under kReuseIdentifier, else a new one.
    static MineHeadCell *discoveryCellWithTableView(platform::TableView *tableView);
    // (Re)installs the app's own "MineHeadCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *userImagV() const { return m_userImagV; }
    platform::Label *phoneLab() const { return m_phoneLab; }
    platform::Label *schoolNameLab() const { return m_schoolNameLab; }
    platform::ImageView *backgroundImageView() const { return m_background; }

protected:
    void layoutSubviews() override;

private:
    MineHeadCell();
    // What loading from the layout adds: the round picture and the banner behind the row.
    void awakeFromLayout();

    QPointer<platform::ImageView> m_userImagV;
    QPointer<platform::Label> m_phoneLab;
    QPointer<platform::Label> m_schoolNameLab;
    QPointer<platform::ImageView> m_background;
};
