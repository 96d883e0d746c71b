#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class TableView;
}

// A 44-point date row of the leave-note screens, from the layout "EditLeavingNotesCell":
// the row's title on the left ("开始时间") and the chosen time on the right.
class EditLeavingNotesCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;

    // The cell the layout makes; null when the layout's last object is not one.
    static EditLeavingNotesCell *discoveryCell();
    // A cell dequeued from `tableView` under kReuseIdentifier, else a new one.
    static EditLeavingNotesCell *discoveryCellWithTableView(platform::TableView *tableView);
    // (Re)installs the app's own layout.
    static void registerDefaultLayout();

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *leavingNotesTimeLabel() const { return m_timeLabel; }

private:
    EditLeavingNotesCell();

    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_timeLabel;
};
