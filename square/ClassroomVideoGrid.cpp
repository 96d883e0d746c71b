/*
 * Holds the stateless helpers the classroom video screens call. A screen makes its grid, fills
 * each cell from an entry's map, shows the total from the first entry, and hands a chosen entry to
 * play, which pushes the player on the navigation stack.
 */
#include "square/ClassroomVideoGrid.h"

#include "media/video/VideoViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "square/ResourceItems.h"
#include "square/SquareHeaderView.h"
#include "square/StudySourceCell.h"

#include <QUrl>

const QString ClassroomVideoGrid::kHeaderFormat = QStringLiteral("为您找到相关视频 %1");

platform::CollectionView *ClassroomVideoGrid::makeGrid(const QRectF &frame, const QSizeF &itemSize, bool withHeader)
{
    auto *grid = new platform::CollectionView(frame);
    grid->layout().itemSize = itemSize;
    grid->layout().sectionInset = QMarginsF(10, 10, 10, 10);
    if (withHeader)
        grid->layout().headerReferenceSize = QSizeF(0, SquareHeaderView::kHeight);
    // The grid calls this factory when it needs a new cell; fill then tolerates a cell whose
    // layout lacks some of the views.
    grid->registerCell(StudySourceCell::kReuseIdentifier, [] { return StudySourceCell::fromLayout(); });
    return grid;
}

void ClassroomVideoGrid::fill(StudySourceCell &cell, const QVariantMap &entry)
{
    const ClassroomVideoItem item(entry);
    if (cell.titleLabel())
        cell.titleLabel()->setText(item.resLength());
    if (cell.contentLabel())
        cell.contentLabel()->setText(item.resourceName());
    if (cell.numLabel())
        cell.numLabel()->setText(item.browseCount());
    if (cell.imageView1()) {
        // Cleared first, so a reused cell does not show its previous entry's picture while the new
        // one loads.
        cell.imageView1()->setImage({});
        platform::ImageLoader::shared().setImage(cell.imageView1(), QUrl(item.resImage()));
    }
}

// The total comes from the first entry alone, which is read only when hasItems is true. The next
// button and arrow are hidden in either case.
void ClassroomVideoGrid::showTotal(SquareHeaderView &header, bool hasItems, const QVariantMap &firstItem, const QFont &font,
                                   bool marker)
{
    header.nextButton()->setVisible(false);
    header.arrowImage()->setVisible(false);
    header.imageView()->setVisible(hasItems && marker);
    header.headerLabel()->setVisible(hasItems);
    header.headerLabel()->setFont(font);
    header.headerLabel()->setText(hasItems ? kHeaderFormat.arg(ClassroomVideoItem(firstItem).total()) : QString());
}

// The choice goes by the key's presence, not its content: an entry with an empty "Res_address"
// gives an empty address and does not fall back on "ResourceUrl".
QString ClassroomVideoGrid::videoAddress(const QVariantMap &entry)
{
    // A resource entry of the newer square keeps its address under another name.
    if (entry.contains(QStringLiteral("Res_address")))
        return ClassroomVideoItem(entry).resAddress();
    return SquareResourceItem(entry).resourceUrl();
}

bool ClassroomVideoGrid::play(platform::ViewController &from, const QVariantMap &entry)
{
    const QString address = videoAddress(entry);
    platform::NavigationController *nav = from.navigationController();
    // Both checks come before the player is created, so a refusal leaves nothing to delete.
    if (address.isEmpty() || !nav)
        return false;
    auto *player = new VideoViewController;
    player->setTitleString(ClassroomVideoItem(entry).resourceName());
    player->setVideoUrl(address);
    nav->pushViewController(player, true);
    return true;
}

void ClassroomVideoGrid::popToSecondScreen(platform::ViewController &screen)
{
    platform::NavigationController *nav = screen.navigationController();
    if (!nav)
        return;
    const QList<platform::ViewController *> stack = nav->viewControllers();
    // From D in the stack A, B, C, D this goes back to B, dropping C too. With only A and B the
    // plain pop leads to A. The size test also guards at(1), which needs at least two screens.
    if (stack.size() > 2 && stack.at(1) != &screen)
        nav->popToViewController(stack.at(1), true);
    else
        nav->popViewController(true);
}
