#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform {

NavigationItem::NavigationItem(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
}

NavigationItem::~NavigationItem()
{
    // A title view that no bar shows right now belongs to the item alone.
    if (m_titleView && !m_titleView->parentWidget())
        delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View *view)
{
    if (m_titleView && m_titleView != view) {
        m_titleView->removeFromSuperview();
        m_titleView->deleteLater();
    }
    m_titleView = view;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (item && !item->parent())
        item->setParent(this);
    if (m_left && m_left != item && m_left->parent() == this)
        m_left->deleteLater();
    if (m_left)
        disconnect(m_left, &BarButtonItem::changed, this, &NavigationItem::changed);
    m_left = item;
    // An item turned on or off shows so at once on the bar.
    if (item)
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (item && !item->parent())
        item->setParent(this);
    if (m_right && m_right != item && m_right->parent() == this)
        m_right->deleteLater();
    if (m_right)
        disconnect(m_right, &BarButtonItem::changed, this, &NavigationItem::changed);
    m_right = item;
    // An item turned on or off shows so at once on the bar.
    if (item)
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    emit changed();
}

void NavigationItem::setBackTitle(const QString &title)
{
    m_backTitle = title;
    emit changed();
}

} // namespace platform
