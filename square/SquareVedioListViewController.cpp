/*
 * Builds the category screen's navigation items, age bar and list, and turns taps on them into
 * restarts of the list logic inherited from the column page. A change of age group alters the
 * query and refetches into the same view; a change of kind also replaces the list view. Fetching
 * starts when the screen appears with an empty list, and its requests are cancelled when it
 * disappears.
 */
#include "square/SquareVedioListViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "core/requests/TolvaneRequest.h"
#include "media/video/MoviePlayerViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListsHistoryViewController.h"

namespace {

// The starting query is the first age group. The base viewDidLoad would derive the kind from the
// type, but this screen skips that load, so m_isVedio stays as setIsVedio left it.
ZGColumnModel squareVedioListStart()
{
    ZGColumnModel start;
    start.gradeId = SquareKindSwitch::ageGroups().first().gradeId;
    start.type = QStringLiteral("1");
    return start;
}

} // namespace

SquareVedioListViewController::SquareVedioListViewController(QObject *parent)
    : SquareVedioRootViewController(squareVedioListStart(), parent)
{
}

void SquareVedioListViewController::viewDidLoad()
{
    // The column page's own load fetches at once; this screen fetches as it appears.
    UniversalViewController::viewDidLoad();
    const QPointer<SquareVedioListViewController> screen(this);

    navigationItem()->setRightBarButtonItem(SquareKindSwitch::searchAndHistoryItem(
        [screen] {
            if (screen)
                screen->searchButtonAction();
        },
        [screen] {
            if (screen)
                screen->timeButtonAction();
        }));
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    m_kindSwitch = SquareKindSwitch::make([screen](platform::Control *sender) {
        if (screen)
            screen->typeSelectButton(sender);
    });
    // The switch and the list are both drawn from m_isVedio during this load, so setIsVedio has to
    // be called before it to choose the first kind.
    SquareKindSwitch::style(m_kindSwitch, m_isVedio);
    navigationItem()->setTitleView(m_kindSwitch);

    const qreal width = platform::Screen::main().bounds().width();
    m_topImageView = new platform::ImageView(QRectF(0, 0, width, 44));
    m_topImageView->setUserInteractionEnabled(true);
    m_topImageView->setBackgroundColor(Qt::white);
    // Equal tabs inside 10 pt margins: at width 320 each is 75 wide and they start at 10, 85, 160
    // and 235. The divisor 4 has to match the number of age groups; a fifth tab would start at
    // 310.
    const qreal a = (width - 20) / 4;
    const QList<SquareAgeGroup> &groups = SquareKindSwitch::ageGroups();
    for (int i = 0; i < groups.size(); ++i) {
        auto *button = new platform::Button(QRectF(10 + a * i, 0, a, 44));
        // The tag carries the group's index to selectButton: 102 gives index 2.
        button->setTag(kAgeButtonTag + i);
        button->setTitle(groups.at(i).name);
        button->setTitleFont(platform::Font::boldSystem(16));
        button->setTitleColor(platform::Color::gray(), platform::Button::Normal);
        button->setTitleColor(platform::Color::rgb(70, 163, 16), platform::Button::Selected);
        button->setSelected(i == 0);
        button->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *sender) {
            if (screen)
                screen->selectButton(sender);
        });
        m_topImageView->addSubview(button);
    }
    m_slider = new platform::ImageView(QRectF(10, 42, a, 2), platform::Image::named(QStringLiteral("line_sel.png")));
    m_topImageView->addSubview(m_slider);
    view()->addSubview(m_topImageView);

    m_paging.reset();
    m_vedioArray.clear();
    refreshConfigViews();
}

void SquareVedioListViewController::viewWillAppear(bool animated)
{
    SquareVedioRootViewController::viewWillAppear(animated);
    // Only an empty list fetches: refetching the current page on the return from a player
    // would append that page a second time.
    if (m_vedioArray.isEmpty())
        getSquareListDataToSeivce();
}

void SquareVedioListViewController::viewWillDisappear(bool animated)
{
    SquareVedioRootViewController::viewWillDisappear(animated);
    // The cancel block clears the paging's running flag; were it left set, the next appearance
    // with an empty list would fetch nothing.
    TolvaneRequest::cancelAllOwnedBy(this);
}

QRectF SquareVedioListViewController::listFrame() const
{
    const QRectF screen = platform::Screen::main().bounds();
    // The age bar takes the top 44 pt: on a 320 by 568 screen the list starts at 44 and is 460
    // high.
    return QRectF(0, 44, screen.width(), screen.height() - 64 - 44);
}

void SquareVedioListViewController::selectButton(platform::Control *sender)
{
    // A null sender gives -1 and a tag below 100 a negative index; both are refused before at() is
    // reached.
    const int index = sender ? sender->tag() - kAgeButtonTag : -1;
    if (index < 0 || index >= SquareKindSwitch::ageGroups().size() || !m_topImageView)
        return;
    SquareKindSwitch::selectInBar(m_topImageView, sender, m_slider);
    m_columnModel.gradeId = SquareKindSwitch::ageGroups().at(index).gradeId;
    // The old fetch has to be ended first, because getSquareListDataToSeivce returns without
    // sending while one is flagged as running.
    restartList();
    getSquareListDataToSeivce();
}

void SquareVedioListViewController::typeSelectButton(platform::Control *sender)
{
    if (!sender)
        return;
    restartList();
    // refreshConfigViews only adds a view and never removes one, so the old list has to go first,
    // and m_isVedio has to be set before the new one is built.
    dropListViews();
    m_isVedio = sender->tag() == SquareKindSwitch::kVideoButtonTag;
    SquareKindSwitch::style(m_kindSwitch, m_isVedio);
    refreshConfigViews();
    getSquareListDataToSeivce();
}

void SquareVedioListViewController::searchButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SearchSquareViewController, true);
}

void SquareVedioListViewController::timeButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SquareListsHistoryViewController, true);
}

void SquareVedioListViewController::pushMoviePlayer(platform::NavigationController *nav, const SquareResourceItem &item)
{
    if (!nav)
        return;
    auto *player = new MoviePlayerViewController;
    player->setTitleString(item.resourceName());
    player->setVideoUrlString(item.resourceUrl());
    player->setVideoType(item.playsFromAddress() ? 0 : 2);
    nav->pushViewController(player, true);
}

void SquareVedioListViewController::squareSelectItemWithDictionary(const SquareResourceItem &item)
{
    // Replaces the base's video screen with the movie player; didSelectItem has already written
    // the history entry by the time this runs.
    pushMoviePlayer(navigationController(), item);
}
