#pragma once

// A second list of leave notes over `listArray`, with the same back and new-note buttons
// as the leave-note list and a row that opens the note. It asks no server and nothing
// opens it.

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QVariantList>

namespace platform {
class TableView;
}

class LeavingNotesListViewController : public UniversalViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit LeavingNotesListViewController(QObject *parent = nullptr);

    platform::TableView *tableView = nullptr;
    QVariantList listArray;

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
};
