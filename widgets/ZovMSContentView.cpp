/*
 * Pages a horizontal scroll view over screens that are fetched on demand and kept in a map by
 * index. loadData() drops the old pages, asks for the count and shows page 0; showSubViewAtIndex()
 * then fetches the page and its neighbours through getSubViewControllerAtIndex(). The scroll hooks
 * set in setUp() turn a drag into progress reports and, at rest, into a change of m_current. The
 * data source and delegate should be set before loadData(), because both are consulted while pages
 * are made.
 */
#include "widgets/ZovMSContentView.h"

#include "platform/ui/View.h"
#include "widgets/ContentSubViewProtocol.h"

#include <cmath>

ZovMSContentView::ZovMSContentView(const QRectF &frame, QWidget *parent)
    : ScrollView(frame, parent)
{
    setUp();
}

ZovMSContentView::~ZovMSContentView()
{
    clearSubViews();
}

void ZovMSContentView::setUp()
{
    setScrollEnabled(true);
    setPagingEnabled(true);
    onWillBeginDragging = [this](ScrollView *) { scrollViewWillBeginDragging(); };
    onDidScroll = [this](ScrollView *) { scrollViewDidScroll(); };
    onDidEndDecelerating = [this](ScrollView *) { scrollViewDidEndDecelerating(); };
    // A drag released exactly on a page does not decelerate; it has come to rest all the same.
    onDidEndDragging = [this](ScrollView *, bool willDecelerate) {
        if (!willDecelerate)
            scrollViewDidEndDecelerating();
    };
}

QMap<int, platform::ViewController *> ZovMSContentView::subViewControllersDic() const
{
    QMap<int, platform::ViewController *> pages;
    for (auto it = m_controllers.cbegin(); it != m_controllers.cend(); ++it) {
        // The map holds QPointers, so a page destroyed elsewhere leaves a null entry, which is
        // left out here.
        if (it.value())
            pages.insert(it.key(), it.value());
    }
    return pages;
}

void ZovMSContentView::loadData()
{
    clearSubViews();
    if (ZovMSContentDataSource *source = m_dataSource.get())
        m_pages = int(source->numberOfViewControllersInContentView(*this));
    // The old pages are gone, so no page is showing until the first is shown again.
    m_current = -1;
    if (m_pages > 0) {
        setContentSize(QSizeF(m_pages * bounds().width(), 0));
        showSubViewAtIndex(0);
    }
}

void ZovMSContentView::clearSubViews()
{
    for (const QPointer<platform::ViewController> &page : std::as_const(m_controllers)) {
        if (!page)
            continue;
        page->removeFromParentViewController();
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        // Only pages that arrived without a parent are deleted; the others still belong to whoever
        // owned them.
        if (m_adopted.contains(page.data()))
            page->deleteLater();
    }
    m_controllers.clear();
    m_adopted.clear();
    setContentSize(QSizeF(0, 0));
}

platform::ViewController *ZovMSContentView::getSubViewControllerAtIndex(int index, bool *fromDic)
{
    if (fromDic)
        *fromDic = false;
    if (index < 0 || index >= m_pages)
        return nullptr;
    // A null entry, left by a destroyed page, falls through and the data source is asked again.
    if (platform::ViewController *kept = m_controllers.value(index)) {
        if (fromDic)
            *fromDic = true;
        return kept;
    }
    ZovMSContentDataSource *source = m_dataSource.get();
    if (!source)
        return nullptr;
    platform::ViewController *page = source->msContentViewViewControllerAtIndex(*this, index);
    if (!page)
        return nullptr;
    m_controllers.insert(index, page);
    // Must be read before addChildViewController() below, which can give the page a parent and
    // hide that it came without one.
    const bool ownerless = page->parent() == nullptr;
    // The page gets its frame and joins the scroll view only if a delegate is set at this moment.
    // At width 320, page 2 is placed at x 640.
    if (ZovMSContentDelegate *delegate = m_delegate.get()) {
        if (auto *parent = dynamic_cast<platform::ViewController *>(delegate))
            parent->addChildViewController(page);
        const QRectF area = bounds();
        page->view()->setFrame(QRectF(index * area.width(), 0, area.width(), area.height()));
        addSubview(page->view());
        if (auto *listener = dynamic_cast<ContentSubViewProtocol *>(page))
            listener->msContentViewViewAtIndexDidAddToSuperView(*this, index);
    }
    if (ownerless) {
        // With no parent controller to take it, the page becomes a child of this view, so Qt
        // deletes it along with the view.
        if (!page->parent())
            page->setParent(this);
        m_adopted.insert(page);
    }
    return page;
}

void ZovMSContentView::showSubViewAtIndex(int index)
{
    if (!m_dataSource)
        return;
    if (index >= 1 && index <= m_pages)
        getSubViewControllerAtIndex(index - 1);
    if (index >= 0 && index < m_pages) {
        platform::ViewController *page = getSubViewControllerAtIndex(index);
        // m_current is still the old page here. On the first show it is -1, the lookup gives null,
        // and dynamic_cast passes null on, so no page is told that it leaves.
        if (index != m_current) {
            if (auto *leaving = dynamic_cast<ContentSubViewProtocol *>(getSubViewControllerAtIndex(m_current)))
                leaving->msContentViewViewAtIndexWillDisappear(*this, m_current);
        }
        if (auto *coming = dynamic_cast<ContentSubViewProtocol *>(page))
            coming->msContentViewViewAtIndexWillAppear(*this, index);
        m_current = index;
        // Every page sits at index x width, also a page the data source left empty.
        setContentOffset(QPointF(index * bounds().width(), 0), true);
    }
    if (index >= -1 && index + 1 < m_pages)
        getSubViewControllerAtIndex(index + 1);
}

void ZovMSContentView::scrollViewWillBeginDragging()
{
    m_dragging = true;
}

void ZovMSContentView::scrollViewDidScroll()
{
    const double w = bounds().width();
    if (!m_dragging || w <= 0)
        return;
    // m_current stays fixed during a drag, so the distance is measured from the page where the
    // drag began. At width 320 on page 1, offset 400 gives d 80, target 2 and fraction 0.25. The
    // target is not clamped: a pull left of page 0 reports -1, and a long drag can report a
    // fraction above 1.
    const double d = contentOffset().x() - m_current * w;
    const int to = d > 0 ? m_current + 1 : d < 0 ? m_current - 1 : m_current;
    const double fraction = std::fabs(float(d)) / w;
    if (ZovMSContentDelegate *delegate = m_delegate.get())
        delegate->msContentViewScroll(*this, m_current, to, fraction);
}

void ZovMSContentView::scrollViewDidEndDecelerating()
{
    // Cleared before showSubViewAtIndex() below, so that its own scrolling is not reported as a
    // drag.
    m_dragging = false;
    const double w = bounds().width();
    if (w <= 0)
        return;
    // Saved now because showSubViewAtIndex() overwrites m_current, and the delegate needs both
    // indexes.
    const int old = m_current;
    const int index = int(contentOffset().x() / w);
    if (index != m_current)
        showSubViewAtIndex(index);
    if (ZovMSContentDelegate *delegate = m_delegate.get())
        delegate->msContentViewShowingSubViewHadChange(*this, old, index);
}
