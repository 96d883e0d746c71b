/*
 * Builds a menu from a list of titles and hands the chosen title back. initPopTable lays the view
 * over the whole screen, adds the clear background first and then the table above it, and becomes
 * the table's data source and delegate. The table then asks this view for its row count, cells and
 * heights, which come from the stored titles, and a tap ends in the select callback.
 */
#include "notices/QXMessagePopView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {
const QString messagePopCellIdentifier = QStringLiteral("MessagePopCell");
}

QXMessagePopView::QXMessagePopView(const QRectF &frame)
    : View(frame)
{
}

void QXMessagePopView::initPopTable(const QStringList &titles)
{
    const QSizeF screen = platform::Screen::main().bounds().size();
    // The frame is set first because the background's height and the table's centring are both
    // read back from it.
    setFrame(QRectF(QPointF(0, 0), screen));
    setBackgroundColor(Qt::transparent);
    m_messagePopBgView = new platform::View(QRectF(0, 0, screen.width(), frame().height()));
    m_messagePopBgView->setBackgroundColor(Qt::transparent);
    addSubview(m_messagePopBgView);
    m_tableDataArr = titles;
    // The table is exactly as tall as its rows, so it needs no scrolling: 3 titles give 120, and
    // on a screen 568 high its top lies at (568 - 120) / 2 = 224.
    const qreal height = titles.size() * kRowHeight;
    m_poptable = new platform::TableView(QRectF(0, (frame().height() - height) / 2, screen.width(), height),
                                         platform::TableView::Style::Plain);
    m_poptable->setUserInteractionEnabled(true);
    m_poptable->setBackgroundColor(Qt::white);
    m_poptable->setScrollEnabled(false);
    m_poptable->setSeparatorInset(0);
    m_poptable->setDataSource(this);
    m_poptable->setDelegate(this);
    addSubview(m_poptable);
    m_poptable->reloadData();
}

int QXMessagePopView::numberOfRows(platform::TableView &, int)
{
    return int(m_tableDataArr.size());
}

platform::TableViewCell *QXMessagePopView::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    platform::TableViewCell *cell = table.dequeueReusableCell(messagePopCellIdentifier);
    if (!cell)
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, messagePopCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Gray);
    cell->textLabel()->setText(m_tableDataArr.value(path.row));
    return cell;
}

std::optional<qreal> QXMessagePopView::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return kRowHeight;
}

void QXMessagePopView::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // Deselecting comes before the callback, after which the table may no longer exist.
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= m_tableDataArr.size() || !m_selectBlock)
        return;
    // The owner may close the menu (and so delete this view) inside the callback.
    const SelectBlock block = m_selectBlock;
    block(m_tableDataArr.at(path.row));
}
