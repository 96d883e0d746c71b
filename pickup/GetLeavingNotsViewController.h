#pragma once

// The leave notes of the current child: two date rows choose a range of days, "查询" lists
// the notes in it, a note opens its detail, and the bar's button starts a new note. Coming
// back to the screen queries the range again when it is set, so the list is current after
// an add, a change or a delete. Opened from the me tab's "在线请假".

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QString>
#include <QVariantList>

namespace platform {
class Button;
class TableView;
} // namespace platform

class GetLeavingNotsViewController : public UniversalViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit GetLeavingNotsViewController(QObject *parent = nullptr);

    // "查询": refuses a missing or reversed range, else asks the server.
    void checkButtonAction();
    // Asks the server for the notes of the range, whatever it holds.
    // Asked for by the person (查询) or by the screen itself on coming back.
    enum class Query { Asked, OnAppearing };
    void getLeavingNotesRequest(Query query = Query::Asked);
    // The new-note button.
    void newLeavingNoteAction();
    // Opens the note of a result row.
    void openNote(int row);

    platform::TableView *tableView = nullptr;
    QVariantList listArray;
    platform::Button *checkButton = nullptr;
    QString startTime;
    QString endTime;
    platform::TableView *leavingNoteTableView = nullptr;
    QVariantList leavingNoteArray;

    // Tables
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
