#pragma once

#include "platform/services/ShareTypes.h"

#include <QImage>
#include <QString>

#include <functional>

namespace platform {

// One entry of a share sheet: a sharing target, or an item of the app's own (title,
// icon and what a tap does, such as a one-tap share to a target).
class ShareSheetItem {
public:
    static ShareSheetItem forTarget(ShareTarget target);
    static ShareSheetItem custom(const QString &title, const QImage &icon, std::function<void()> onTap);

    bool isCustom() const { return static_cast<bool>(m_onTap); }
    ShareTarget target() const { return m_target; }
    QString title() const;
    QImage icon() const;
    void tap() const;

private:
    ShareTarget m_target = ShareTarget::Sms;
    QString m_title;
    QImage m_icon;
    std::function<void()> m_onTap;
};

} // namespace platform
