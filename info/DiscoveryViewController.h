#pragma once

// The discovery screen, the third tab of a logged-in user: a short grouped list of entries
// that open other screens. A self-registered user without a kindergarten (system role 2)
// gets the two content entries; everyone else also the kindergarten hub, the class moments
// and the class cameras. The rows follow the role each time the tab is shown.

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace platform {
class TableView;
}

class DiscoveryViewController : public UniversalViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kContentOnlyRole = 2;

    explicit DiscoveryViewController(QObject *parent = nullptr);

    // Sections of rows: "text" the entry's title, "image" its icon's name.
    const QList<QList<QVariantMap>> &listArray() const { return m_listArray; }
    platform::TableView *tableView() const { return m_tableView; }

    // Rebuilds the rows from the current system role.
    void getDataInfo();

    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForHeader(platform::TableView &table, int section) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void buildViews();
    bool isContentOnly() const;
    // The screen a row opens.
    platform::ViewController *screenForRow(const platform::IndexPath &path) const;

    QList<QList<QVariantMap>> m_listArray;
    QPointer<platform::TableView> m_tableView;
};
