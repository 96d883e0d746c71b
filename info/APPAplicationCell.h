#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class TableView;
}

// A partner app's row on the promotion list: its icon and its name. The views come from
// the layout "APPAplicationCell".
class APPAplicationCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;

    // The cell the layout makes; null when the layout's last object is not an APPAplicationCell.
    static APPAplicationCell *discoveryCell();
    // A cell dequeued from `tableView` under kReuseIdentifier, else a new one.
    static APPAplicationCell *discoveryCellWithTableView(platform::TableView *tableView);
    // (Re)installs the app's own "APPAplicationCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *iconImagV() const { return m_iconImagV; }
    platform::Label *nameLabel() const { return m_nameLabel; }

private:
    APPAplicationCell();

    QPointer<platform::ImageView> m_iconImagV;
    QPointer<platform::Label> m_nameLabel;
};
