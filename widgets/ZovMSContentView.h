#pragma once

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "widgets/ZovMSContentDataSource.h"
#include "widgets/ZovMSContentDelegate.h"

#include <QMap>
#include <QPointer>
#include <QSet>

// A paged horizontal scroll view with one child screen per page. Pages are made when
// first needed (shown or next to the shown one) and kept until the next load; drags are
// reported with the fraction of a page moved, and the page a drag comes to rest on.
class ZovMSContentView : public platform::ScrollView {
    Q_OBJECT
public:
    explicit ZovMSContentView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~ZovMSContentView() override;

    ZovMSContentDelegate *contentViewDelegate() const { return m_delegate.get(); }
    void setContentViewDelegate(ZovMSContentDelegate *delegate) { m_delegate = delegate; }
    ZovMSContentDataSource *contentViewDataSource() const { return m_dataSource.get(); }
    void setContentViewDataSource(ZovMSContentDataSource *dataSource) { m_dataSource = dataSource; }

    int currentShowingVCIndex() const { return m_current; }
    int numberOfSubViewsInContentView() const { return m_pages; }
    // The kept pages by index.
    QMap<int, platform::ViewController *> subViewControllersDic() const;

    // Rebuilds the pages from the data source and shows the first.
    void loadData();
    // Shows page `index` (scrolling to it), making it and its neighbours when needed.
    void showSubViewAtIndex(int index);
    // The page at `index`: a kept one (`fromDic` true) or one made now (`fromDic` false).
    platform::ViewController *getSubViewControllerAtIndex(int index, bool *fromDic = nullptr);
    void clearSubViews();

    void scrollViewWillBeginDragging();
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();

private:
    void setUp();

    platform::DelegatePointer<ZovMSContentDelegate> m_delegate;
    platform::DelegatePointer<ZovMSContentDataSource> m_dataSource;
    int m_current = -1;
    int m_pages = 0;
    QMap<int, QPointer<platform::ViewController>> m_controllers;
    // Pages that came without an owner; they go when the view drops them.
    QSet<platform::ViewController *> m_adopted;
    bool m_dragging = false;
};
