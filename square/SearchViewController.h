#pragma once

// The keyword video search: the classroom videos matching the bar's word, 8 a page. An
// opener sets searchString to search at once; a reply that belongs to an earlier keyword
// or page is dropped.

#include "square/ClassroomVideoListScreen.h"
#include "square/SquareSearchBar.h"

class SearchViewController : public ClassroomVideoListScreen {
    Q_OBJECT
public:
    static constexpr qreal kItemHeight = 150;

    explicit SearchViewController(QObject *parent = nullptr);

    QString searchString() const { return m_searchString; }
    void setSearchString(const QString &word) { m_searchString = word; }
    SquareSearchBar *searchBar() const { return m_searchBar; }

    // A first-page search for the bar's text.
    void postDataToService();
    void timeButtonAction();

protected:
    void viewDidLoad() override;
    std::shared_ptr<ResourceServiceRequest> makeRequest(int page) override;
    bool replyStillWanted(const ResourceServiceRequest &request, int page) const override;
    HeaderLook headerLook(bool hasItems) const override;

private:
    QString m_searchString;
    QString m_sentKeyword;
    QPointer<SquareSearchBar> m_searchBar;
};
