#pragma once

// "消息", the second tab: one row per feature with its newest item from one home-page
// query ("teachersHomePageV1" for a teacher, "parentsHomePage" otherwise), opening the
// feature's screen on a tap. It fetches on every appearance, on a pull, after the comments
// changed ("Notification_For_HomePageData_Refreshed") and at once on a class or child
// switch. A failed or refused reply keeps the rows of an earlier reply as they were,
// silently. Before the first good reply the rows show their titles only (no count, no
// "nothing here" that the server did not send), and a failed first load on show is told.

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <QPointer>

namespace platform {
class HttpRequest;
class RefreshHeader;
class TableView;
}

class MessageCentreViewController : public UniversalViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString kSelfRegisteredTitle;
    static const QString kNoCampusText;
    static const QString kFailedText;

    explicit MessageCentreViewController(QObject *parent = nullptr);
    ~MessageCentreViewController() override;

    const QList<QVariantMap> &listArray() const { return m_listArray; }
    QVariantMap listDict() const { return m_listDict; }
    QVariantList circularsArray() const { return m_circularsArray; }
    QVariantMap topicsDict() const { return m_topicsDict; }
    QVariantList topicsArray() const { return m_topicsArray; }
    QString dataString() const { return m_dataString; }
    platform::TableView *tableView() const { return m_tableView; }
    platform::RefreshHeader *refreshHeader() const { return m_header; }
    bool isFetching() const { return !m_pending.expired(); }
    // Whether the rows hold a good reply for the person and role logged in.
    bool hasLoaded() const { return m_loaded; }

    void prepareData();
    void getDataFromServer();
    // The "getDevice" question every row tap sends first, without waiting for its answer.
    void findDataFromServer();
    void homePageRequstFinished(const QVariantMap &reply);

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addObservers();
    void doneWithView();
    // A transport failure or a reply that is not a good one; `message` is the server's own
    // word, when it gave one.
    void fetchFailed(const QString &message);
    void switchEntry();
    void setTitle();

    QList<QVariantMap> m_listArray;
    QVariantMap m_listDict;
    QVariantList m_circularsArray;
    QVariantMap m_topicsDict;
    QVariantList m_topicsArray;
    QString m_dataString;
    bool m_loaded = false;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::RefreshHeader> m_header;
    std::weak_ptr<platform::HttpRequest> m_pending;
};
