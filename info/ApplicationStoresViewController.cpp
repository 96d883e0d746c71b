/*
 * Shows a plain table with one row per dictionary in m_listArray, acting as both its data source
 * and its delegate. viewDidLoad fills the array and then builds the table; cellForRow copies a
 * dictionary's name and icon into a cell. A tap does not look at the dictionary: it opens the one
 * address that partnerDownloadUrl puts together.
 */
#include "info/ApplicationStoresViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "info/APPAplicationCell.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

const QString ApplicationStoresViewController::kTitle = QStringLiteral("应用推广");

namespace {
const QString kApplicationStoresPartnerPage = QStringLiteral("/partner/trasken.html");
}

ApplicationStoresViewController::ApplicationStoresViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

QUrl ApplicationStoresViewController::partnerDownloadUrl()
{
    // Only the path is fixed here; the rest comes from the configuration's Download server.
    return QUrl(platform::Config::url(platform::Server::Download, kApplicationStoresPartnerPage));
}

void ApplicationStoresViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // The button's closure holds a guarded pointer, which turns null when the screen is destroyed,
    // so a late tap does nothing.
    const QPointer<ApplicationStoresViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));
    initNavigationItem(kTitle);

    // Filled before the table takes this object as its data source, so the first count it asks for
    // is already 1.
    m_listArray = {QVariantMap{{QStringLiteral("text"), QStringLiteral("Trasken")},
                               {QStringLiteral("image"), QStringLiteral("logo_trasken.png")}}};

    const QRectF screenBounds = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, screenBounds.width(), screenBounds.height() - 64),
                                          platform::TableView::Style::Plain);
    m_tableView->setBackgroundColor(platform::Color::rgb(244, 248, 242));
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setSeparatorInset(0);
    m_tableView->setSectionHeaderHeight(10);
    // Equal to the height the cell's layout is drawn for; change the two together.
    m_tableView->setRowHeight(70);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

int ApplicationStoresViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_listArray.size());
}

platform::TableViewCell *ApplicationStoresViewController::cellForRow(platform::TableView &table,
                                                                     const platform::IndexPath &path)
{
    APPAplicationCell *cell = APPAplicationCell::discoveryCellWithTableView(&table);
    // The layout may yield no cell of this class; the table then gets a plain empty row, and the
    // accessors below are not called on null.
    if (!cell)
        return new platform::TableViewCell(platform::TableViewCell::Style::Default, APPAplicationCell::kReuseIdentifier);
    // A row outside the list gives an empty dictionary here, and so an empty name, where at()
    // would assert.
    const QVariantMap app = m_listArray.value(path.row);
    cell->nameLabel()->setText(app.value(QStringLiteral("text")).toString());
    cell->iconImagV()->setImage(platform::Image::named(app.value(QStringLiteral("image")).toString()));
    // Set on each use, because the cell's layout sets neither the radius nor the clipping.
    cell->iconImagV()->setCornerRadius(5);
    cell->iconImagV()->setClipsToBounds(true);
    return cell;
}

void ApplicationStoresViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // Every row leads to the same page: the partner has one download page for all its apps.
    platform::UrlOpener::openURL(partnerDownloadUrl());
    table.deselectRow(path, true);
}
