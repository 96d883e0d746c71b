/*
 * Keeps a title bar and a paged content view in step over one list of column records. The mode and
 * the species list go into dictionaries, these become the records, and the records supply both the
 * titles and the pages. A title tap moves the content, and a page change or scroll reports back to
 * the title bar. Loading only creates and connects the views; they are filled when the screen
 * appears, and again on each mode switch.
 */
#include "square/SquareNewListViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareVedioAgePage.h"
#include "widgets/ZovMSContentView.h"
#include "widgets/ZovMSTitleView.h"

#include <QVariantMap>


SquareNewListViewController::SquareNewListViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void SquareNewListViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    const QPointer<SquareNewListViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    // Search and recently played, as on the square's other lists.
    navigationItem()->setRightBarButtonItem(SquareKindSwitch::searchAndHistoryItem(
        [screen] {
            if (screen && screen->navigationController())
                screen->navigationController()->pushViewController(new SearchSquareViewController, true);
        },
        [screen] {
            if (screen && screen->navigationController())
                screen->navigationController()->pushViewController(new SquareListsHistoryViewController, true);
        }));

    // The switch reports both of its buttons to one handler, which tells them apart by tag.
    platform::ImageView *modeFrame = SquareKindSwitch::make([screen](platform::Control *sender) {
        if (screen)
            screen->typeSelectButton(sender);
    });
    m_modeFrame = modeFrame;
    navigationItem()->setTitleView(modeFrame);

    const QRectF bounds = platform::Screen::main().bounds();
    m_titleView = new ZovMSTitleView(QRectF(0, 0, bounds.width(), 44));
    m_titleView->setBounces(true);
    m_titleView->setContentSize(QSizeF(0, 0));
    m_titleView->setBackgroundColor(Qt::white);
    // The content starts right under the 44-point title bar. On a screen 667 high it is 559 high
    // and ends at 603, which is 64 less than the screen height.
    m_contentView = new ZovMSContentView(QRectF(0, 44, bounds.width(), bounds.height() - 108));
    m_contentView->setBounces(false);
    view()->addSubview(m_titleView);
    view()->addSubview(m_contentView);
    // Both views get their data source and delegate here, before viewWillAppear makes the first
    // loadData call that relies on them.
    m_titleView->setTitleViewDataSource(this);
    m_titleView->setTitleViewDelegate(this);
    m_contentView->setContentViewDataSource(this);
    m_contentView->setContentViewDelegate(this);

    m_subColumnArry.clear();
    // Video is the starting mode. The buttons can be styled only now that m_modeFrame is set.
    m_isVedio = true;
    styleModeButtons();
}

void SquareNewListViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    reloadTitleViewAndContentView();
}

// Builds one dictionary per age group, in the order of ageGroups(), which fixes the order of
// titles and pages. "type" is "1" for video and "0" for audio.
QVariantList SquareNewListViewController::getBackUpDataSourceArry() const
{
    QVariantList columns;
    for (const SquareAgeGroup &group : SquareKindSwitch::ageGroups()) {
        QVariantMap column{{QStringLiteral("name"), group.name},
                           {QStringLiteral("gradeId"), group.gradeId},
                           {QStringLiteral("type"), m_isVedio ? QStringLiteral("1") : QStringLiteral("0")}};
        // The flag tells a species list that was never set from one set to an empty string: the
        // first leaves the key out, the second sends it empty.
        if (m_hasNextStrData)
            column.insert(QStringLiteral("ResourcesId"), m_nextStrData);
        columns.append(column);
    }
    return columns;
}

// Rebuilds records, titles and pages for the current mode. The order matters: the two lists are
// filled before either view loads, because the views ask for them through the data source methods
// below.
void SquareNewListViewController::reloadTitleViewAndContentView()
{
    m_subColumnArry.clear();
    m_zovTitleViewDataArr.clear();
    for (const QVariant &column : getBackUpDataSourceArry()) {
        m_subColumnArry.append(ZGColumnModel::initWithJson(column));
        // Both lists grow together, so index i names the same age group in the title bar and in
        // the content view.
        m_zovTitleViewDataArr.append(m_subColumnArry.last().name);
    }
    // The lists are refreshed even when the views do not exist; only the display part is skipped.
    if (!m_titleView || !m_contentView)
        return;
    m_titleView->loadData();
    // The pages about to be dropped end their fetches now, so no reply reaches a page that
    // is no longer shown.
    for (platform::ViewController *page : m_contentView->subViewControllersDic())
        TolvaneRequest::cancelAllOwnedBy(page);
    // Drops every page it holds and makes the shown one and its neighbour anew.
    m_contentView->loadData();
    // Selecting the first title comes last, once titles and pages of the new mode are in place.
    m_titleView->selectTitleAtIndex(0);
}

// A null sender counts as audio. Tapping the mode already shown still rebuilds the pages and so
// fetches again.
void SquareNewListViewController::typeSelectButton(platform::Control *sender)
{
    m_isVedio = sender && sender->tag() == kVideoButtonTag;
    styleModeButtons();
    reloadTitleViewAndContentView();
}

void SquareNewListViewController::styleModeButtons()
{
    SquareKindSwitch::style(m_modeFrame, m_isVedio);
}

QStringList SquareNewListViewController::titlesForMSTitleView(ZovMSTitleView &)
{
    return m_zovTitleViewDataArr;
}

std::optional<QFont> SquareNewListViewController::msTitleViewFontAtIndex(ZovMSTitleView &, int)
{
    return platform::Font::system(15);
}

std::optional<QColor> SquareNewListViewController::msTitleViewNormalFontColorAtIndex(ZovMSTitleView &, int)
{
    return platform::Color::darkGray();
}

std::optional<QColor> SquareNewListViewController::msTitleViewSelectedFontColorAtIndex(ZovMSTitleView &, int)
{
    return platform::Color::rgb(70, 171, 29, 0.8);
}

std::optional<platform::Image> SquareNewListViewController::msTitleViewNormalImageAtIndex(ZovMSTitleView &, int)
{
    // The optional holds an empty image rather than being empty itself, so the title bar does get
    // an answer.
    return platform::Image();
}

std::optional<platform::Image> SquareNewListViewController::msTitleViewSelectImageAtIndex(ZovMSTitleView &, int)
{
    return platform::Image();
}

void SquareNewListViewController::msTitleViewDidSelectIndex(ZovMSTitleView &, int index)
{
    // A title index is used directly as a page index, which holds because both come from the same
    // records.
    if (m_contentView)
        m_contentView->showSubViewAtIndex(index);
}

unsigned SquareNewListViewController::numberOfViewControllersInContentView(ZovMSContentView &)
{
    return unsigned(m_subColumnArry.size());
}

// Makes a new page on every call and hands it to the content view; no pointer to it is kept here.
// An index outside the records gives null.
platform::ViewController *SquareNewListViewController::msContentViewViewControllerAtIndex(ZovMSContentView &, int index)
{
    if (index < 0 || index >= m_subColumnArry.size())
        return nullptr;
    const ZGColumnModel &column = m_subColumnArry.at(index);
    // The page class follows from the position alone, so index 0 is always the first age group's
    // page. A fifth age group would get a title but no page until a case is added here.
    switch (index) {
    case 0: return new SquareVedioOneViewController(column);
    case 1: return new SquareVedioTwoViewController(column);
    case 2: return new SquareVedioThreeViewController(column);
    case 3: return new SquareVedioFourViewController(column);
    default: return nullptr;
    }
}

// After the content has moved to another page, the title and its indicator follow. Only the target
// index matters.
void SquareNewListViewController::msContentViewShowingSubViewHadChange(ZovMSContentView &, int, int toIndex)
{
    m_titleView->selectTitleAtIndex(toIndex);
    m_titleView->setIndicatorSelectIndex(toIndex);
}

void SquareNewListViewController::msContentViewScroll(ZovMSContentView &, int fromIndex, int toIndex, double percent)
{
    // Passes the progress of a scroll on, so the title bar can follow the movement between two
    // pages before it ends.
    m_titleView->willSelectTitleFromIndex(fromIndex, toIndex, percent);
}
