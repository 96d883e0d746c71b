#include "platform/ui/CollectionViewCell.h"

namespace platform {

CollectionViewCell::CollectionViewCell(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_content(new View())
{
    addSubview(m_content);
    m_content->setFrame(bounds());
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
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
}

} // namespace platform
