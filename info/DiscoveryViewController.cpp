/*
 * Shows the discovery menu and opens the screen behind a tapped row. getDataInfo fills m_listArray
 * from the user's role, the table's data source methods read it, and didSelectRow asks
 * screenForRow for the screen to push. The list holds only texts and icon names, so what a row
 * means depends on its position. getDataInfo, cellForRow and screenForRow must therefore agree on
 * the order of sections and rows and change together.
 */
#include "info/DiscoveryViewController.h"

#include "core/AppShell.h"
#include "core/SettingData.h"
#include "info/DiscoveryCell.h"
#include "info/ParentingCollectionViewController.h"
#include "media/video/BabyOLViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "square/EnlightenmentNewClassroomViewController.h"

namespace {

// Both keys are read back by name in cellForRow. The titles are Chinese literals, hence the UTF-8
// decoding.
QVariantMap discoveryRow(const char *text, const char *image)
{
    return {{QStringLiteral("text"), QString::fromUtf8(text)}, {QStringLiteral("image"), QString::fromUtf8(image)}};
}

} // namespace

DiscoveryViewController::DiscoveryViewController(QObject *parent)
    : UniversalViewController(parent)
{
    // The shell titles its bar after the selected tab's screen once the selection is made,
    // after this screen's will-appear.
    setTitle(QStringLiteral("发现"));
}

// Asks the shared settings on each call instead of keeping the answer, so a change of user takes
// effect without a new screen.
bool DiscoveryViewController::isContentOnly() const
{
    return SettingData::sharedSettingData().systemUserRole == kContentOnlyRole;
}

void DiscoveryViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // The rows are filled before the table exists, so its first questions to the data source
    // already find them.
    getDataInfo();
    buildViews();
}

void DiscoveryViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Needed on each return, since viewDidDisappear empties the list. It has to come before the
    // reload, which reads the list.
    getDataInfo();
    // Another user may have logged in since the last visit: the rows follow at once.
    if (m_tableView)
        m_tableView->reloadData();
    // The title is set on the tab controller's navigation item, not on this screen's own, and a
    // title view present there is removed so that the text can show.
    if (platform::TabBarController *tabs = tabBarController()) {
        tabs->navigationItem()->setTitle(QStringLiteral("发现"));
        tabs->navigationItem()->setTitleView(nullptr);
    }
}

void DiscoveryViewController::viewDidDisappear(bool animated)
{
    UniversalViewController::viewDidDisappear(animated);
    // The table is not reloaded here. Should it ask again before the next appearance, it gets zero
    // sections and blank rows, not an index out of range.
    m_listArray.clear();
}

void DiscoveryViewController::getDataInfo()
{
    const QVariantMap experience = discoveryRow("育儿经验", "experience_icon.png");
    const QVariantMap enlightenment = discoveryRow("启蒙教育", "enlightenment_icon.png");
    // Such a user gets one section of two rows. Other users get three sections with one, one and
    // three rows, where the same two entries move to section 2, rows 1 and 2.
    if (isContentOnly()) {
        m_listArray = {{experience, enlightenment}};
        return;
    }
    m_listArray = {{discoveryRow("Pindrel", "kindergarten_icon.png")},
                   {discoveryRow("家园圈", "family_icon.png")},
                   {discoveryRow("宝宝在线", "babyonline_icon.png"), experience, enlightenment}};
}

void DiscoveryViewController::buildViews()
{
    const QRectF screen = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, screen.width(), screen.height() - 64 - 49),
                                          platform::TableView::Style::Grouped);
    m_tableView->setBackgroundColor(platform::Color::rgb(244, 248, 242));
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setSeparatorInset(0);
    m_tableView->setSectionHeaderHeight(10);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

int DiscoveryViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int DiscoveryViewController::numberOfRows(platform::TableView &, int section)
{
    // value() gives an empty list for a section that does not exist, so the answer is then 0.
    return int(m_listArray.value(section).size());
}

platform::TableViewCell *DiscoveryViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    DiscoveryCell *cell = DiscoveryCell::discoveryCellWithTableView(&table);
    const QVariantMap row = m_listArray.value(path.section).value(path.row);
    cell->label_text()->setText(row.value(QStringLiteral("text")).toString());
    cell->imageView_pic()->setImage(platform::Image::named(row.value(QStringLiteral("image")).toString()));
    // Lines only between the rows of a group.
    const bool line = isContentOnly() ? path.row == 0 : path.section == 2;
    // Set for each row, whether shown or hidden, because a dequeued cell still carries the state
    // of the row it displayed before.
    cell->separatorLine()->setHidden(!line);
    return cell;
}

std::optional<qreal> DiscoveryViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return 50;
}

std::optional<qreal> DiscoveryViewController::heightForHeader(platform::TableView &, int)
{
    return 1;
}

// Turns a position into a new screen, which the caller takes over. For a full menu, section 2 row
// 1 gives Experience; for a content-only user the same entry is row 0. The result is null when the
// hub is asked for and there is no current shell.
platform::ViewController *DiscoveryViewController::screenForRow(const platform::IndexPath &path) const
{
    enum class Entry { Experience, Enlightenment, Hub, Moments, Cameras };
    Entry entry;
    if (isContentOnly())
        entry = path.row == 0 ? Entry::Experience : Entry::Enlightenment;
    else if (path.section == 0)
        entry = Entry::Hub;
    else if (path.section == 1)
        entry = Entry::Moments;
    else
        entry = path.row == 0 ? Entry::Cameras : path.row == 1 ? Entry::Experience : Entry::Enlightenment;
    switch (entry) {
    case Entry::Experience: return new ParentingCollectionViewController;
    case Entry::Hub: return AppShell::current() ? AppShell::current()->makeScreen(AppShell::Screen::ClassHub) : nullptr;
    case Entry::Moments: return new HappyTimeViewController;
    case Entry::Cameras: return new BabyOLViewController;
    case Entry::Enlightenment: return new EnlightenmentNewClassroomViewController;
    }
    return nullptr;
}

void DiscoveryViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    platform::NavigationController *nav = navigationController();
    // The screen is made only when there is a navigation controller to take it; otherwise nothing
    // would own it.
    if (platform::ViewController *screen = nav ? screenForRow(path) : nullptr)
        nav->pushViewController(screen, true);
    // Runs also when no screen was opened, so the row does not stay highlighted.
    table.deselectRow(path, true);
}
