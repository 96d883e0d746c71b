/*
 * Holds what a bar item shows and the action a tap runs, and emits changed() on each setEnabled()
 * call, even when the value stays the same.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace platform {

BarButtonItem::BarButtonItem(const QString &title, Action action, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const Image &image, Action action, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(View *customView, QObject *parent)
    : QObject(parent)
    , m_customView(customView)
{
}

// The QPointer reads null if the view was already deleted, for instance with its parent widget,
// and deleting null does nothing.
BarButtonItem::~BarButtonItem()
{
    // The custom view belongs to the item, whichever bar shows it now.
    delete m_customView.data();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action();
}

} // namespace platform
