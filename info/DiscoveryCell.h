#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class TableView;
}

// A 50-point menu row whose views come from the layout "DiscoveryCell": an icon, a title
// and a thin line under the title that the list shows or hides per row.
class DiscoveryCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;

    // The cell the layout makes; null when the layout's last object is not a DiscoveryCell.
    static DiscoveryCell *discoveryCell();
    // A cell dequeued from `tableView` under kReuseIdentifier, else a new one.
    static DiscoveryCell *discoveryCellWithTableView(platform::TableView *tableView);
    // (Re)installs the app's own "DiscoveryCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *imageView_pic() const { return m_imagePic; }
    platform::Label *label_text() const { return m_labelText; }
    platform::View *separatorLine() const { return m_separatorLine; }

private:
    DiscoveryCell();

    QPointer<platform::ImageView> m_imagePic;
    QPointer<platform::Label> m_labelText;
    QPointer<platform::View> m_separatorLine;
};
