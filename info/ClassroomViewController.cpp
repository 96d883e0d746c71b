/*
 * Builds the bar, the pager and both lists once when the view loads, then passes choices between
 * them. A bar tap arrives as an index and sets the pager's offset; a settled swipe arrives as an
 * index and moves the bar's selection. Offsets set by code are not reported back, so the two do
 * not call each other in a loop. A tap in either list ends in the same push of the article detail.
 */
#include "info/ClassroomViewController.h"

#include "info/DetailInforViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace {
// The tab bar and the lists' own bottom band below the pager.
constexpr qreal classroomPagerHeightLoss = 64 + 76;
}

ClassroomViewController::ClassroomViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void ClassroomViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    const QRectF screen = platform::Screen::main().bounds();
    m_topScrollView = new ClassTopViewController(QRectF(0, 0, screen.width(), ClassTopViewController::kBarHeight));
    m_topScrollView->setDelegate(this);
    view()->addSubview(m_topScrollView);

    // On a screen 568 points high this gives 568 - 140 = 428, and both lists take the same height.
    const qreal pagerHeight = screen.height() - classroomPagerHeightLoss;
    // It covers the last two points of the bar.
    m_rootScrollView = new ClassRootViewController(QRectF(0, 44, screen.width(), pagerHeight));
    m_rootScrollView->setBackgroundColor(Qt::transparent);
    m_rootScrollView->setrsDelegate(this);
    view()->addSubview(m_rootScrollView);

    // Made once with the tab; their views load (and fetch their first page) here.
    m_parentingList = new ParentingCollectionViewController(this);
    // Has to come before view(), because that call loads the list.
    m_parentingList->setFromHomepage(true);
    m_parentingList->setDelegate(this);
    m_parentingList->view()->setFrame(QRectF(0, 0, screen.width(), pagerHeight));
    m_rootScrollView->addSubview(m_parentingList->view());

    m_safetyList = new SafePickViewController(this);
    m_safetyList->setFromHomepage(true);
    m_safetyList->setDelegate(this);
    // x = 320 puts this list on the second page, beside the parenting list at x = 0.
    m_safetyList->view()->setFrame(QRectF(kPageWidth, 0, screen.width(), pagerHeight));
    m_rootScrollView->addSubview(m_safetyList->view());

    // Matches the channel the bar selects at start; a swipe report will not come from this offset
    // to bring them into step.
    m_rootScrollView->setContentOffset(QPointF(kPageWidth, 0), false);
}

void ClassroomViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // The title sits on the tab bar controller's item, not on this screen's own, so it is set
    // again at each appearance.
    if (platform::TabBarController *tabs = tabBarController()) {
        tabs->navigationItem()->setTitle(QStringLiteral("首页"));
        tabs->navigationItem()->setTitleView(nullptr);
    }
}

void ClassroomViewController::topScrollButtonPressAtIndex(int index)
{
    if (m_rootScrollView)
        m_rootScrollView->setContentOffset(QPointF(index * kPageWidth, 0), false);
}

void ClassroomViewController::rootScrollAtIndex(int index, qreal, bool)
{
    adjustTopScrollViewButton(index);
}

void ClassroomViewController::adjustTopScrollViewButton(int index)
{
    if (!m_topScrollView)
        return;
    // Unselecting takes no argument, so it comes before the ID changes; index 1 then becomes tag
    // 101, and that button is selected.
    m_topScrollView->setButtonUnSelect();
    m_topScrollView->setScrollViewSelectedChannelID(index + ClassTopViewController::kFirstChannelTag);
    m_topScrollView->setButtonSelect();
}

void ClassroomViewController::SafeSelectCellWithDictionary(const QVariantMap &article)
{
    showArticle(article);
}

void ClassroomViewController::DictSelectCellWithDictionary(const QVariantMap &article)
{
    showArticle(article);
}

void ClassroomViewController::showArticle(const QVariantMap &article)
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *detail = new DetailInforViewController;
    detail->setDataDict(article);
    nav->pushViewController(detail, true);
}
