#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class TableView;
}

// The child's row at the top of the parent's pick-up screen, from the layout "HeaderCell":
// the round head photo, the name, the class and the kindergarten.
class HeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;       // "HeaderCell"
    static const QString kReuseIdentifier;  // "headerCell"
    static constexpr qreal kHeight = 130;

    static HeaderCell *discoveryCellWithTableView(platform::TableView *tableView);
    static void registerDefaultLayout();

    QPointer<platform::ImageView> userImgV;
    QPointer<platform::Label> nameLabel;
    QPointer<platform::Label> classLabel;
    QPointer<platform::Label> schoolName;

private:
    HeaderCell();
};
