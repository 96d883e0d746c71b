/*
 * Describes a sheet entry whose kind depends on whether it holds a tap function. Target entries
 * look up title and icon in ShareSdk on each request, while custom ones return what they were
 * given.
 */
#include "platform/services/ShareSheetItem.h"

#include "platform/services/ShareSdk.h"

namespace platform {

ShareSheetItem ShareSheetItem::forTarget(ShareTarget target)
{
    ShareSheetItem item;
    item.m_target = target;
    return item;
}

ShareSheetItem ShareSheetItem::custom(const QString &title, const QImage &icon, std::function<void()> onTap)
{
    ShareSheetItem item;
    item.m_title = title;
    item.m_icon = icon;
    // An empty function would make isCustom() false and turn the entry into a target, so a
    // do-nothing one takes its place.
    item.m_onTap = onTap ? std::move(onTap) : [] {};
    return item;
}

QString ShareSheetItem::title() const
{
    return isCustom() ? m_title : ShareSdk::targetName(m_target);
}

QImage ShareSheetItem::icon() const
{
    return isCustom() ? m_icon : ShareSdk::targetIcon(m_target);
}

void ShareSheetItem::tap() const
{
    if (m_onTap)
        m_onTap();
}

} // namespace platform
