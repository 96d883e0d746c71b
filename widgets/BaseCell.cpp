/*
 * Insets the cell's frame from the setter and from the layout and move hooks.
 */
#include "widgets/BaseCell.h"

BaseCell::BaseCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
}

void BaseCell::setFrame(const QRectF &frame)
{
    // Keeps hooks triggered by View::setFrame from insetting again: width 320 becomes 300, not
    // 280.
    m_applying = true;
    m_applied = insetFrame(frame);
    View::setFrame(m_applied);
    m_applying = false;
}

void BaseCell::applyInset()
{
    if (m_applying || frame() == m_applied || frame().isNull())
        return;
    setFrame(frame());
}

void BaseCell::layoutSubviews()
{
    applyInset();
    TableViewCell::layoutSubviews();
}

void BaseCell::moveEvent(QMoveEvent *event)
{
    TableViewCell::moveEvent(event);
    applyInset();
}
