/*
 * Builds two buttons above a grid and keeps one mark per class entry. The grid asks this object,
 * as its delegate, for counts, sizes and cells, and reports taps to didSelect. Marks and entries
 * share one index, row * kColumns + column, and a change of the marks is followed by a reload that
 * redraws the ticks. Confirming turns the marks into a list of ids, resets them and only then
 * calls out.
 */
#include "widgets/NoticeShareChooser.h"

#include "core/foundation/StringKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "widgets/HeadGridViewCell.h"

#include <QUrl>

const QString NoticeShareChooser::kNoClassText = QStringLiteral("请您选择班级");

// The marks get their length from the class list here. Neither list changes its length later, so
// an index valid for one is valid for the other.
NoticeShareChooser::NoticeShareChooser(const QRectF &frame, const QVariantList &classes, QWidget *parent)
    : platform::View(frame, parent)
    , m_childArray(classes)
    , m_marks(classes.size(), false)
{
    setBackgroundColor(Qt::white);
    const qreal w = frame.width();
    m_selectAll = new platform::Button(QRectF(5, 5, 67, 34));
    m_selectAll->setBackgroundColor(Qt::transparent);
    m_selectAll->setBackgroundImage(platform::Image::named(QStringLiteral("take_all.png")));
    m_selectAll->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { selectAllButtonAction(); });
    addSubview(m_selectAll);
    // 72 is the button's width of 67 plus a margin of 5.
    m_confirm = new platform::Button(QRectF(w - 72, 5, 67, 34));
    m_confirm->setBackgroundColor(Qt::transparent);
    m_confirm->setBackgroundImage(platform::Image::named(QStringLiteral("ok.png")));
    m_confirm->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { confirmButtonAction(); });
    addSubview(m_confirm);
    // The height comes from kHeight, 300 - 49 = 251, and not from the frame, of which only the
    // width is used.
    m_grid = new platform::GridView(QRectF(0, 49, w, kHeight - 49));
    m_grid->setBackgroundColor(Qt::transparent);
    m_grid->registerCell(QStringLiteral("NoticeShareClassCell"), [] { return new HeadGridViewCell; });
    // The delegate has to be in place before reloadData, since the counts and cells come from it.
    m_grid->setGridDelegate(this);
    addSubview(m_grid);
    m_grid->reloadData();
}

NoticeShareChooser::~NoticeShareChooser()
{
    // Runs before the base classes are torn down, so a grid still alive at that point no longer
    // calls into this object.
    if (m_grid)
        m_grid->setGridDelegate(nullptr);
}

void NoticeShareChooser::reload()
{
    if (m_grid)
        m_grid->reloadData();
}

void NoticeShareChooser::toggle(int index)
{
    // The last row may be partly filled: with 6 classes, row 1 column 3 gives index 7, which has
    // no mark.
    if (index < 0 || index >= m_marks.size())
        return;
    m_marks[index] = !m_marks[index];
    reload();
}

void NoticeShareChooser::selectAllButtonAction()
{
    // Only sets marks; a second press does not clear them.
    m_marks.fill(true);
    reload();
}

void NoticeShareChooser::confirmButtonAction()
{
    QStringList ids;
    for (int i = 0; i < m_childArray.size(); ++i) {
        if (m_marks.at(i))
            ids << StringKit::ifNilToString(m_childArray.at(i).toMap().value(QStringLiteral("classId")));
    }
    // Cleared before either callback runs, so a handler that asks isChosen() finds nothing marked;
    // the choice survives only in ids.
    m_marks.fill(false);
    reload();
    // Tests how many entries were marked, not their text: a marked entry adds an element whatever
    // its classId holds.
    if (ids.isEmpty()) {
        if (onNothingChosen)
            onNothingChosen();
        else
            platform::ProgressHUD::showError(kNoClassText);
        return;
    }
    if (onConfirm)
        onConfirm(ids.join(QLatin1Char(',')));
}

int NoticeShareChooser::numberOfColumns(platform::GridView &)
{
    return kColumns;
}

int NoticeShareChooser::numberOfCells(platform::GridView &)
{
    return int(m_childArray.size());
}

qreal NoticeShareChooser::widthForColumn(platform::GridView &, int)
{
    return kColumnWidth;
}

qreal NoticeShareChooser::heightForRow(platform::GridView &, int)
{
    return kRowHeight;
}

platform::CollectionViewCell *NoticeShareChooser::cellFor(platform::GridView &grid, int row, int column)
{
    const int index = row * kColumns + column;
    // The cast relies on the factory registered under this identifier in the constructor, which
    // creates HeadGridViewCell objects.
    auto *cell = static_cast<HeadGridViewCell *>(
        grid.dequeueReusableCell(QStringLiteral("NoticeShareClassCell"), platform::IndexPath{0, index}));
    const QVariantMap entry = m_childArray.value(index).toMap();
    // Class entries from the login carry no logo, so the placeholder shows.
    platform::ImageLoader::shared().setImage(cell->headImage(),
                                             QUrl(StringKit::ifNilToString(entry.value(QStringLiteral("classLogo")))),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    cell->userNameLabel()->setText(StringKit::ifNilToString(entry.value(QStringLiteral("className"))));
    // The empty image is needed because cells are reused: without it a cell could keep the tick of
    // the entry it showed before.
    cell->confirmButtonImage()->setImage(isChosen(index) ? platform::Image::named(QStringLiteral("choose.png")) : platform::Image());
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

void NoticeShareChooser::didSelect(platform::GridView &, int row, int column)
{
    toggle(row * kColumns + column);
}
