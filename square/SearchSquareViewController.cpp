/*
 * Runs a keyword search with an audio and a video result tab on top of the base page's paging. A
 * submitted keyword and a tab tap both lead to getSquareListDataToSeivce, which refuses an empty
 * keyword before it hands over to the base. m_vedioArray and m_paging belong to the tab on view,
 * while the other tab's pair waits in m_otherTabItems and m_otherTabPaging; the pairs change
 * places whenever m_isVedio flips.
 */
#include "square/SearchSquareViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "square/ResourceServiceRequest.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareSearchBar.h"
#include "square/SquareVedioListViewController.h"

#include <utility>

const QString SearchSquareViewController::kEmptyKeywordText = QStringLiteral("亲，搜索内容不能为空哦!");
const QString SearchSquareViewController::kNoMatchText = QStringLiteral("亲~没有查询到与此关键字相关的数据！");

namespace {

// A function, because the base constructor needs a finished model in the initialiser list. Fields
// other than type keep their defaults.
ZGColumnModel searchSquareStart()
{
    ZGColumnModel start;
    start.type = QStringLiteral("2");
    return start;
}

} // namespace

SearchSquareViewController::SearchSquareViewController(QObject *parent)
    : SquareVedioRootViewController(searchSquareStart(), parent)
{
}

void SearchSquareViewController::viewDidLoad()
{
    // The column page's own load fetches at once; the search waits for a keyword.
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("搜索"));
    // The callbacks capture this guarded pointer instead of the bare controller: it turns null
    // when the controller is destroyed, so a late tap does nothing.
    const QPointer<SearchSquareViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));
    auto *history = new platform::Button(QRectF(0, 0, 30, 30));
    history->setBackgroundImage(platform::Image::named(QStringLiteral("mvideohistory")), platform::Button::Normal);
    history->setBackgroundImage(platform::Image::named(QStringLiteral("mvideohistory_click")), platform::Button::Highlighted);
    history->setTitleColor(Qt::white);
    history->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *) {
        if (screen)
            screen->timeButtonAction();
    });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(history));

    const qreal width = platform::Screen::main().bounds().width();
    m_searchBar = new SquareSearchBar(width);
    // An empty keyword is dropped here without a message. The refusal text comes from
    // getSquareListDataToSeivce, for instance when a tab is tapped while the bar is empty.
    m_searchBar->didEndEditing = [screen](const QString &keyword) {
        if (screen && !keyword.isEmpty())
            screen->searchFirstPage();
    };
    view()->addSubview(m_searchBar);

    m_topImageView = SquareKindSwitch::makeKindStrip(SquareSearchBar::kHeight, [screen](platform::Control *sender) {
        if (screen)
            screen->selectButton(sender);
    });
    view()->addSubview(m_topImageView);

    // The page starts on the audio tab, since listRequest maps false to "MP3", and with both tabs
    // empty.
    m_isVedio = false;
    m_paging.reset();
    m_otherTabPaging.reset();
    m_vedioArray.clear();
    m_otherTabItems.clear();
    refreshConfigViews();
}

void SearchSquareViewController::viewWillDisappear(bool animated)
{
    SquareVedioRootViewController::viewWillDisappear(animated);
    TolvaneRequest::cancelAllOwnedBy(this);
}

QRectF SearchSquareViewController::listFrame() const
{
    // On a 320 x 568 screen this gives a list 320 wide and 416 high from y 90, so it ends at 506.
    const QRectF screen = platform::Screen::main().bounds();
    return QRectF(0, 90, screen.width(), screen.height() - 152);
}

QString SearchSquareViewController::fetchQuery() const
{
    // Until viewDidLoad has built the bar the query is empty, which counts as no keyword.
    return m_searchBar ? m_searchBar->text() : QString();
}

std::shared_ptr<ResourceServiceRequest> SearchSquareViewController::listRequest(const FetchKey &key) const
{
    // Tab, keyword and page come from the key rather than from the members, so the request
    // describes exactly the fetch the key stands for.
    return ResourceServiceRequest::resourceSearch(key.query, key.isVedio ? QStringLiteral("MP4") : QStringLiteral("MP3"),
                                                  key.page);
}

void SearchSquareViewController::getSquareListDataToSeivce()
{
    // Checked before the keyword, so that a call during a running fetch leaves that fetch's paging
    // alone instead of reaching the fail() below.
    if (m_paging.isFetching())
        return;
    // Only "" is refused: a keyword of blanks is the user's to search.
    if (fetchQuery().isEmpty()) {
        // The refusal is closed like a failed fetch: paging and view are both told that it is
        // over, although no request went out.
        platform::ProgressHUD::showError(kEmptyKeywordText);
        m_paging.fail();
        doneWithView();
        return;
    }
    SquareVedioRootViewController::getSquareListDataToSeivce();
}

void SearchSquareViewController::searchFirstPage()
{
    // The old fetch is ended and the paging reset first, because getSquareListDataToSeivce returns
    // at once while m_paging reports a fetch. Only the tab on view is searched; the other one
    // keeps the results of its own last keyword.
    cancelRunningFetch();
    m_paging.reset();
    getSquareListDataToSeivce();
}

void SearchSquareViewController::selectButton(platform::Control *sender)
{
    if (!sender || !m_topImageView)
        return;
    SquareKindSwitch::selectInBar(m_topImageView, sender, m_topImageView->viewWithTag(SquareKindSwitch::kStripSliderTag));
    // A sender with a tag other than the video one selects audio.
    const bool toVideo = sender->tag() == SquareKindSwitch::kStripVideoTag;
    // The fetch of the tab being left ends here and gives back its load-more step.
    cancelRunningFetch();
    // The cancel has to come before this swap: afterwards m_paging is the other tab's counter, and
    // the step would be given back to the wrong tab. The list views are dropped before their array
    // is exchanged.
    if (toVideo != m_isVedio) {
        dropListViews();
        std::swap(m_vedioArray, m_otherTabItems);
        std::swap(m_paging, m_otherTabPaging);
        m_isVedio = toVideo;
        refreshConfigViews();
    }
    // Kept results are only drawn again, also when the selected tab is tapped a second time. A tab
    // without results starts at the first page with the keyword now in the bar.
    if (!m_vedioArray.isEmpty()) {
        reloadList();
        return;
    }
    m_paging.reset();
    getSquareListDataToSeivce();
}

void SearchSquareViewController::timeButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SquareListsHistoryViewController, true);
}

void SearchSquareViewController::squareSelectItemWithDictionary(const SquareResourceItem &item)
{
    SquareVedioListViewController::pushMoviePlayer(navigationController(), item);
}
