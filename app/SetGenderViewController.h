#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QString>

namespace platform {
class TableView;
}

// Picks the gender ("0" male, "1" female) in a grouped list of two rows; "保存" hands it back
// to the personal data screen by a notification.
class SetGenderViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SetGenderViewController(QObject *parent = nullptr);

    void setGenderString(const QString &gender) { genderString = gender; }
    // Pops; posts the gender when one is chosen (a gender that was never set is not
    // replaced by nothing).
    void saveData();
    void popController();
    void initNavigationBarTitleLabel(const QString &text);

    platform::TableView *tableView() const { return m_table; }
    QString genderString;

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    platform::TableView *m_table = nullptr;
};
