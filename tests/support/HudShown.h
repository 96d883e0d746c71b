#pragma once

#include "platform/ui/UiTrace.h"

#include <QString>

#include <chrono>

namespace testsupport {

// When the HUD last began to show `text` as a status, a success or an error: the moment its
// time started counting in the app, however late the test came to see it.
inline std::chrono::steady_clock::time_point hudShownAt(const QString &text)
{
    static const QString shownKinds[] = {QStringLiteral("hud.status"), QStringLiteral("hud.success"),
                                         QStringLiteral("hud.error")};
    const QList<platform::UiTrace::Entry> all = platform::UiTrace::shared().entries();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->text == text && std::find(std::begin(shownKinds), std::end(shownKinds), it->kind) != std::end(shownKinds))
            return it->at;
    }
    return std::chrono::steady_clock::now();
}

} // namespace testsupport
