/*
 * Holds what one tab displays; the setters here store the value first and then emit changed(),
 * even for an equal value, so a listener that reads the item back gets the new state.
 */
#include "platform/ui/TabBarItem.h"

namespace platform {

TabBarItem::TabBarItem(const QString &title, const Image &image, const Image &selectedImage, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_image(image)
    , m_selectedImage(selectedImage)
{
}

void TabBarItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const Image &image)
{
    m_image = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const Image &image)
{
    m_selectedImage = image;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &badge)
{
    m_badge = badge;
    emit changed();
}

} // namespace platform
