#pragma once

#include "platform/ui/IndexPath.h"

#include <QString>
#include <QStringList>

namespace platform {

class TableView;
class TableViewCell;

// Where a table gets its rows. Only the row count and the cell are required.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView &table) { return 1; }
    virtual int numberOfRows(TableView &table, int section) = 0;
    // The cell for a row: dequeued from the table or new; the table takes it. A cell with
    // a reuse identifier goes to the table's pool when its row leaves the screen; one
    // without is deleted then, so a screen must not keep pointers to such cells.
    virtual TableViewCell *cellForRow(TableView &table, const IndexPath &path) = 0;
    virtual QString titleForHeader(TableView &table, int section) { return {}; }
    virtual QString titleForFooter(TableView &table, int section) { return {}; }
    // Titles of the index bar at the right edge; none, no bar.
    virtual QStringList sectionIndexTitles(TableView &table) { return {}; }
    // The section a chosen index title (at `index` of the titles) scrolls to.
    virtual int sectionForSectionIndexTitle(TableView &table, const QString &title, int index) { return index; }
    // Rows that answer true can be swiped to show the delete button.
    virtual bool canEditRow(TableView &table, const IndexPath &path) { return false; }
    // The delete button of a row was tapped: remove the row's data, then reload.
    virtual void commitDelete(TableView &table, const IndexPath &path) {}
};

} // namespace platform
