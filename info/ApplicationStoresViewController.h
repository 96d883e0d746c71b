#pragma once

// "应用推广": the partner apps, each with its icon and name; a tap opens the app's download
// page in the browser. The list holds one app.

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace platform {
class TableView;
}

class ApplicationStoresViewController : public UniversalViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString kTitle;

    explicit ApplicationStoresViewController(QObject *parent = nullptr);

    // The partner app's download page on the download host.
    static QUrl partnerDownloadUrl();

    // One dictionary per app: "text" its name, "image" its icon's name.
    const QList<QVariantMap> &listArray() const { return m_listArray; }
    platform::TableView *tableView() const { return m_tableView; }

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    QList<QVariantMap> m_listArray;
    QPointer<platform::TableView> m_tableView;
};
