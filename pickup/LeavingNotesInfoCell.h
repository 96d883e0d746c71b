/*
 * Declares a table row whose constructor is private, so only its own static members can build one.
 * The two labels are held in guarded pointers, and an accessor returns null once its label is
 * destroyed, so test the result before writing to it.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

namespace platform {
class TableView;
}

// A 70-point leave-note row, from the layout "LeavingNotesInfoCell": the note's time range
// over its reason.
class LeavingNotesInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;

    static LeavingNotesInfoCell *discoveryCell();
    static LeavingNotesInfoCell *discoveryCellWithTableView(platform::TableView *tableView);
    static void registerDefaultLayout();

    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }

private:
    LeavingNotesInfoCell();

    QPointer<platform::Label> m_timeLabel;
    QPointer<platform::Label> m_infoLabel;
};
