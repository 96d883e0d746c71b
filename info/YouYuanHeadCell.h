#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class TableView;
}

// A header row with the kindergarten's name over the "wode_bg.png" banner. The views come
// from the layout "YouYuanHeadCell".
class YouYuanHeadCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;

    // The cell the layout makes; null when the layout's last object is not a YouYuanHeadCell.
    static YouYuanHeadCell *discoveryCell();
    // A cell dequeued from `tableView` under kReuseIdentifier, else a new one.
    static YouYuanHeadCell *discoveryCellWithTableView(platform::TableView *tableView);
    // (Re)installs the app's own "YouYuanHeadCell" layout.
    static void registerDefaultLayout();

    platform::Label *schoolNameLab() const { return m_schoolNameLab; }

private:
    YouYuanHeadCell();
    // What loading from the layout adds: the banner behind the row.
    void awakeFromLayout();

    QPointer<platform::Label> m_schoolNameLab;
};
