/*
 * Joins a title bar and a paged content view by acting as data source and delegate of both. A
 * chosen title arrives in msTitleViewDidSelectIndex() and is passed on as a page; drag progress
 * and the resting page travel back to the title bar. Titles and pages share the same indexes, so
 * their counts have to agree.
 */
#include "widgets/ZovMutipalSwitchVC.h"

#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "widgets/ZovMSContentView.h"
#include "widgets/ZovMSTitleView.h"

namespace {
constexpr double kTitleBarHeight = 44;
}

ZovMutipalSwitchVC::ZovMutipalSwitchVC(QObject *parent)
    : ViewController(parent)
{
}

void ZovMutipalSwitchVC::loadView()
{
    const QRectF screen = platform::Screen::main().bounds();
    auto *root = new platform::View(screen);
    root->setBackgroundColor(Qt::white);
    // The bar starts under the status bar.
    const double top = platform::Application::shared().statusBarHeight();
    m_titleView = new ZovMSTitleView(QRectF(0, top, screen.width(), kTitleBarHeight));
    root->addSubview(m_titleView);
    // The content fills what the bar leaves: on a screen 568 high with a status bar of 20, it
    // starts at 64 and is 504 high.
    m_contentView = new ZovMSContentView(QRectF(0, top + kTitleBarHeight, screen.width(),
                                                screen.height() - top - kTitleBarHeight));
    root->addSubview(m_contentView);
    setView(root);
}

void ZovMutipalSwitchVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_titleView->setTitleViewDataSource(this);
    m_titleView->setTitleViewDelegate(this);
    m_contentView->setContentViewDelegate(this);
    m_contentView->setContentViewDataSource(this);
    // Both views need their sources and delegates before loading. The content goes first because
    // loading the titles selects title 0, which calls showSubViewAtIndex(0), and that needs the
    // page count.
    m_contentView->loadData();
    m_titleView->loadData();
}

void ZovMutipalSwitchVC::selectATitle()
{
    // Requires a loaded view, as m_titleView is null until loadView() has run.
    m_titleView->selectTitleAtIndex(5);
}

QStringList ZovMutipalSwitchVC::titlesForMSTitleView(ZovMSTitleView &)
{
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2222"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("55555555555"), QStringLiteral("6"), QStringLiteral("77777"),
            QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")};
}

std::optional<QFont> ZovMutipalSwitchVC::msTitleViewFontAtIndex(ZovMSTitleView &, int)
{
    return platform::Font::system(20);
}

std::optional<QColor> ZovMutipalSwitchVC::msTitleViewNormalFontColorAtIndex(ZovMSTitleView &, int)
{
    return platform::Color::lightGray();
}

std::optional<QColor> ZovMutipalSwitchVC::msTitleViewSelectedFontColorAtIndex(ZovMSTitleView &, int)
{
    return QColor(Qt::black);
}

void ZovMutipalSwitchVC::msTitleViewDidSelectIndex(ZovMSTitleView &, int index)
{
    // Outside a drag the content view does not report this scroll, so the selection does not echo
    // back to the title bar.
    m_contentView->showSubViewAtIndex(index);
}

unsigned ZovMutipalSwitchVC::numberOfViewControllersInContentView(ZovMSContentView &)
{
    // Must equal the number of titles returned above, or some titles would have no page to show.
    return 11;
}

void ZovMutipalSwitchVC::msContentViewShowingSubViewHadChange(ZovMSContentView &, int, int toIndex)
{
    // Not selectTitleAtIndex(): the title bar's delegate must not hear of it, or the
    // change would come back here.
    m_titleView->setIndicatorSelectIndex(toIndex);
}

void ZovMutipalSwitchVC::msContentViewScroll(ZovMSContentView &, int fromIndex, int toIndex, double percent)
{
    m_titleView->willSelectTitleFromIndex(fromIndex, toIndex, percent);
}
