#pragma once

// The weeks the cookbook service holds a menu for, one row per week with its title and
// dates. A tap on a row goes back to the cookbook and has it load that week; going back
// any other way changes nothing.

#include "core/UniversalViewController.h"
#include "info/CookbookReply.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>

class CookBookSearchViewController : public UniversalViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit CookBookSearchViewController(QObject *parent = nullptr);

    QVariantList listArray() const { return m_listArray; }
    platform::TableView *tableView() const { return m_tableView; }

    void getDataFromServer();
    void reloadTableView();
    void popController();

    // TableViewDataSource, TableViewDelegate
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void initLeftNavigationBarButton();
    void initTableView();
    void theweeksRequstFinished(const CookbookReply &reply);

    QVariantList m_listArray;
    QPointer<platform::TableView> m_tableView;
};
