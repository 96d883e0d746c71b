#pragma once

// The square's search page: the keyword bar, the search history with its clear button, and
// ten hot words under "热词推荐". A typed or tapped word is recorded in the history and
// searched; a history row searches its word without touching the history. This screen owns
// the history's rules (recordSearchWord).

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>

#include "platform/ui/TableView.h"
#include "square/SquareSearchBar.h"

namespace platform {
class Control;
}

class SearchHisstoryViewController : public UniversalViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHotWordTagBase = 100;
    static constexpr int kClearButtonTag = 1;
    static const QString kSequreNotification; // "Notification_For_sequre"

    explicit SearchHisstoryViewController(QObject *parent = nullptr);

    // The history rule: a word not yet in it goes to the front and the whole list is saved
    // once; a word already there (compared exactly) keeps its place and nothing is written.
    static void recordSearchWord(const QString &word);
    static const QStringList &hotWords();

    const QStringList &dataArray() const { return m_dataArray; }
    platform::TableView *settingsTableView() const { return m_settingsTableView; }
    SquareSearchBar *searchBar() const { return m_searchBar; }

    void nextPressedAction(platform::Control *sender);
    void clearPressed();
    void historyButtonAction();
    void popController();
    void sendNotification();
    void reloadView();

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void searchFor(const QString &word);

    QStringList m_dataArray;
    QPointer<platform::TableView> m_settingsTableView;
    QPointer<SquareSearchBar> m_searchBar;
};
