/*
 * Lays a grid item's content over a selection look that shows while the item is chosen or pressed.
 * Both flags feed the same update, so lifting the finger from a chosen item leaves its look on.
 * Layout keeps content and look at the cell's bounds.
 */
#include "platform/ui/CollectionViewCell.h"

namespace platform {

CollectionViewCell::CollectionViewCell(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_content(new View()), m_selectionLook(this, m_content)
{
    addSubview(m_content);
    m_content->setFrame(bounds());
}

void CollectionViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    updateSelectionLook(animated);
    update();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateSelectionLook(false);
    update();
}

void CollectionViewCell::updateSelectionLook(bool animated)
{
    m_selectionLook.show(m_selected || m_highlighted, animated);
}

void CollectionViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews()
{
    if (m_content)
        m_content->setFrame(bounds());
    m_selectionLook.layout();
}

} // namespace platform
