#pragma once

// The twin article lists (safety information, parenting experience), told once here; the
// two classes give only what the table of their differences says (ArticleListKind).
//
// Rows show the articles newest page on top: page 1 arrives first and sits at the bottom,
// a pull at the top fetches the next page and shows it above, a pull at the bottom starts
// over from page 1; a list that holds nothing asks for page 1 on either pull. A list is
// embedded in the learning tab (fromHomepage, taps go to its delegate) or a screen of its
// own (taps push the article detail).

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace platform {
class LoadMoreFooter;
class RefreshControl;
class RefreshHeader;
class TableView;
}

struct ArticleListKind {
    QString title;      // in the navigation bar of a list of its own
    QString sortType;   // which articles the server lists
    int pageSize;
};

class ArticleListViewController : public UniversalViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum RefreshState { RefreshFirstPage = 0, RefreshNextPage = 1 };

    static const QString kInformationSelectNotification;
    static const QString kNoMoreText;
    static const QString kFetchFailedText;
    static const QString kNoArticlesText;
    static constexpr qreal kEmbeddedHeightLoss = 76;

    ~ArticleListViewController() override;

    // YES: a page inside the learning tab; NO (the default): a screen of its own. Set
    // before the view loads.
    bool fromHomepage() const { return m_fromHomepage; }
    void setFromHomepage(bool value) { m_fromHomepage = value; }
    // The push payload the screen was opened for; the list itself does not read it.
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

    const ArticleListKind &kind() const { return m_kind; }
    platform::TableView *inforTable() const { return m_table; }
    platform::RefreshHeader *refreshHeader() const { return m_header; }
    platform::LoadMoreFooter *loadMoreFooter() const { return m_footer; }
    // Articles in the order received, and the rows shown (the same, reversed).
    const QList<QVariantMap> &dataArray() const { return m_dataArray; }
    const QList<QVariantMap> &listArray() const { return m_listArray; }
    // The index, from 0, of the last page asked for.
    int pageNumber() const { return m_pageNumber; }
    bool isFetching() const { return m_fetching; }

    // Asks for page pageNumber() + 1 unless a fetch is running.
    void getDataFromServer();
    // A pull view began refreshing: the header asks for the next page, the footer for page 1;
    // either asks for page 1 while the list holds nothing.
    void refreshViewBeginRefreshing(platform::RefreshControl *view);
    void scrollToBottomAnimated(bool animated);

    // Table data source and delegate.
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    ArticleListViewController(const ArticleListKind &kind, QObject *parent);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Pops the list (its back button).
    void popList();
    // Tells the delegate of the subclass's kind about a tapped article.
    virtual void tellDelegate(const QVariantMap &article) = 0;

private:
    // What one fetch was made for: the page asked for, the refresh state, the page number to
    // return to when it brings nothing, and the pull view that waits for it (an empty list's
    // pull at the top asks for page 1, so the refresh state does not tell which was pulled).
    struct Fetch {
        int page;
        RefreshState refresh;
        int pageBefore;
        QPointer<platform::RefreshControl> pullView;
    };
    // Asks for page pageNumber() + 1 unless a fetch is running; `pullView` ends with it.
    void fetchFor(platform::RefreshControl *pullView);
    void fetchFinished(const Fetch &fetch, const std::optional<QList<QVariantMap>> &articles);
    void fetchEndedWithoutArticles(const Fetch &fetch);
    void doneWithView(const Fetch &fetch);
    platform::RefreshControl *pullViewOf(RefreshState refresh) const;

    ArticleListKind m_kind;
    bool m_fromHomepage = false;
    QVariantMap m_pushDict;
    QPointer<platform::TableView> m_table;
    QPointer<platform::RefreshHeader> m_header;
    QPointer<platform::LoadMoreFooter> m_footer;
    QList<QVariantMap> m_dataArray;
    QList<QVariantMap> m_listArray;
    int m_pageNumber = 0;
    RefreshState m_refreshState = RefreshFirstPage;
    // The page number before the pull that is running.
    int m_pageBeforePull = 0;
    bool m_fetching = false;
};
