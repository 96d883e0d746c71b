#pragma once

// The resource search ("搜索"): a keyword over the nine early-education categories, audio
// results in a table and video results in a grid, nine to a page. Each tab keeps the pages
// of its last search and its own page counter, so going back to a tab shows its results
// again without a request and its load-more asks for the page after its own last one.
// Nothing is fetched until a keyword is entered; an empty keyword is refused with a message.
//
//   navigation->pushViewController(new SearchSquareViewController, true);
//
// The paging, the one-fetch-at-a-time rule and the reply handling are the column pages';
// a tab switch, a new keyword or the disappearance cancels the running fetch, and a reply
// for another tab, keyword or page is dropped.

#include "platform/ui/ImageView.h"
#include "square/SquareSearchBar.h"
#include "square/SquareVedioRootViewController.h"

#include <QPointer>

class SearchSquareViewController : public SquareVedioRootViewController {
    Q_OBJECT
public:
    static const QString kEmptyKeywordText;   // "亲，搜索内容不能为空哦!"
    static const QString kNoMatchText;        // "亲~没有查询到与此关键字相关的数据！"

    explicit SearchSquareViewController(QObject *parent = nullptr);

    SquareSearchBar *searchBar() const { return m_searchBar; }
    platform::ImageView *topImageView() const { return m_topImageView; }
    // The results on view: the kept list of the selected tab.
    const QList<SquareResourceItem> &listArray() const { return m_vedioArray; }

    // The tab buttons ("音频" tag 200, "视频" tag 201).
    void selectButton(platform::Control *sender);
    void timeButtonAction();
    // A first-page search with the keyword in the bar, in place of any running fetch.
    void searchFirstPage();

    void getSquareListDataToSeivce() override;
    void squareSelectItemWithDictionary(const SquareResourceItem &item) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    QRectF listFrame() const override;
    QSizeF gridItemSize() const override { return QSizeF(145, 150); }
    QString fetchQuery() const override;
    std::shared_ptr<ResourceServiceRequest> listRequest(const FetchKey &key) const override;
    QString emptyFirstPageText() const override { return kNoMatchText; }

private:
    QPointer<SquareSearchBar> m_searchBar;
    QPointer<platform::ImageView> m_topImageView;
    // The tab not on view: its kept results and its page counter.
    QList<SquareResourceItem> m_otherTabItems;
    SquareResourcePaging m_otherTabPaging;
};
