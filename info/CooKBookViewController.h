#pragma once

// The weekly cookbook of the current class or child: the weekday strip over seven day
// pages, each a two-column grid of dish cards or a placeholder when the day has no dishes.
// It loads a week from the cookbook service ("" asks for the current one), opens the list
// of weeks from its search button and loads the week picked there. Every fetch reads the
// current class entry of SettingData at the moment it starts.

#include "core/UniversalViewController.h"
#include "info/CookbookReply.h"
#include "info/RootScrollView.h"
#include "info/TopScrollView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

namespace platform {
struct Notification;
}

class CooKBookViewController : public UniversalViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public TopScrollViewDelegate,
                               public RootScrollViewDelegate {
    Q_OBJECT
public:
    explicit CooKBookViewController(QObject *parent = nullptr);
    ~CooKBookViewController() override;

    bool fromHomePage() const { return m_fromHomePage; }
    void setFromHomePage(bool value) { m_fromHomePage = value; }

    // The day records of the loaded week, Monday first.
    QVariantList listArray() const { return m_listArray; }
    // The dishes each day page shows (index = day index).
    QVariantList foodArray(int day) const { return m_foodArrays.value(day); }
    QString weekIdString() const { return m_weekIdString; }
    // The day the screen stands on: today, or the last day with dishes the user chose.
    int weekday() const { return m_weekday; }
    TopScrollView *topScrollView() const { return m_topScrollView; }
    RootScrollView *rootScrollView() const { return m_rootScrollView; }

    void getDataFromServer();
    void reloadTableView();
    void popController();
    void searchButtonAction();

    // TopScrollViewDelegate, RootScrollViewDelegate
    void topScrollButtonPressAtIndex(int index) override;
    void rootScrollAtIndex(int index, qreal contentOffsetX, bool leftScroll) override;

    // CollectionViewDataSource, CollectionViewDelegate
    int numberOfItems(platform::CollectionView &view, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView &view, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void didMoveToParentViewController(platform::ViewController *parent) override;

private:
    void initSubviews();
    void initLeftNavigationBarButton();
    void initRightNavigationBarButton();
    void addObservers();
    void removeObservers();
    void weekRecipeRequstFinished(const CookbookReply &reply);
    void adjustTopScrollViewButton(TopScrollView *strip, int index);
    // Shows day `day`'s grid when it has dishes, else its placeholder.
    void showDay(int day);
    // The page's day, or -1 for a grid that is not one of the pages.
    int dayOfCollectionView(const platform::CollectionView &view) const;
    // Tab tap and settled swipe alike: the page of `day`, and the day itself when it has dishes.
    void chooseDay(int day);
    void weekChanged(const platform::Notification &notification);
    void classesSwitch();
    void babiesSwitch();

    bool m_fromHomePage = false;
    QVariantList m_listArray;
    QList<QVariantList> m_foodArrays;
    QString m_weekIdString;
    int m_weekday = 0;
    // Counts the fetches started: only the latest one's reply is shown.
    quint64 m_fetchGeneration = 0;
    QPointer<TopScrollView> m_topScrollView;
    QPointer<RootScrollView> m_rootScrollView;
};
