#pragma once

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UiTrace.h"
#include "support/TestSupport.h"
#include "support/UiWitness.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <source_location>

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

// When the HUD stopped showing what it began to show at `shownAt`: its dismissal, or the next
// text shown in its place, as the app recorded it; none while it is still up.
inline std::optional<std::chrono::steady_clock::time_point> hudGoneAfter(std::chrono::steady_clock::time_point shownAt)
{
    static const QString endingKinds[] = {QStringLiteral("hud.dismiss"), QStringLiteral("hud.status"),
                                          QStringLiteral("hud.success"), QStringLiteral("hud.error")};
    for (const platform::UiTrace::Entry &e : platform::UiTrace::shared().entries()) {
        if (e.at > shownAt && std::find(std::begin(endingKinds), std::end(endingKinds), e.kind) != std::end(endingKinds))
            return e.at;
    }
    return std::nullopt;
}

// How long the HUD showed what it began to show at `shownAt`, by the app's own record; -1 while
// it is still up. A text's time is bounded by this, not by how long a test waited to see it go.
inline qint64 hudShownForMs(std::chrono::steady_clock::time_point shownAt)
{
    const auto gone = hudGoneAfter(shownAt);
    return gone ? qint64(std::chrono::duration_cast<std::chrono::milliseconds>(*gone - shownAt).count()) : -1;
}

// How long ago the HUD began to show `text`, by the app's own record: what bounds a step the app
// takes a set time after it (a screen that leaves a second after its success), read as the wait
// for that step ends, so that a step put off for ever longer fails however loaded the machine.
inline qint64 msSinceHudShown(const QString &text)
{
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - hudShownAt(text)).count());
}

// One text the HUD began to show.
struct HudShowing {
    platform::ProgressHUD::Kind kind = platform::ProgressHUD::Kind::Busy;
    QString text;
    std::chrono::steady_clock::time_point at{};
};

// The first text the HUD began to show after `since` that `wanted` takes, whether it is still
// up or long gone.
inline std::optional<HudShowing> hudShownAfter(std::chrono::steady_clock::time_point since,
                                               const std::function<bool(const HudShowing &)> &wanted)
{
    using Kind = platform::ProgressHUD::Kind;
    static const std::pair<QString, Kind> kinds[] = {{QStringLiteral("hud.status"), Kind::Busy},
                                                     {QStringLiteral("hud.success"), Kind::Success},
                                                     {QStringLiteral("hud.error"), Kind::Error}};
    for (const platform::UiTrace::Entry &e : platform::UiTrace::shared().entries()) {
        if (e.at <= since)
            continue;
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto &k) { return k.first == e.kind; });
        if (kind == std::end(kinds))
            continue;
        const HudShowing shown{kind->second, e.text, e.at};
        if (wanted(shown))
            return shown;
    }
    return std::nullopt;
}

// Waits until the HUD has begun to show a text `wanted` takes after `since`. A text that came
// and went while the test was held (a loaded machine can keep it from looking for longer than
// a text stays up) counts as much as one still on show.
inline HudShowing waitForHudShown(std::chrono::steady_clock::time_point since,
                                  const std::function<bool(const HudShowing &)> &wanted,
                                  std::source_location where = std::source_location::current())
{
    std::optional<HudShowing> shown;
    waitFor([&] { return (shown = hudShownAfter(since, wanted)).has_value(); }, std::chrono::milliseconds(5000), where);
    // A failed wait has said so; the empty showing it answers then fails the caller's checks.
    return shown.value_or(HudShowing{});
}

inline bool isHudError(const HudShowing &shown)
{
    return shown.kind == platform::ProgressHUD::Kind::Error;
}

// Whether the HUD began to show `text`, or an error, after `since`, whether or not it is still up:
// what a check that it must not have shown reads.
inline bool hudShowedSince(std::chrono::steady_clock::time_point since, const QString &text)
{
    return hudShownAfter(since, [&](const HudShowing &s) { return s.text == text; }).has_value();
}
inline bool hudShowedErrorSince(std::chrono::steady_clock::time_point since)
{
    return hudShownAfter(since, isHudError).has_value();
}

// Waits for an error shown after `since` and answers the last one shown by then: what a person
// reads once the screen has settled on its failure.
inline HudShowing waitForHudError(std::chrono::steady_clock::time_point since,
                                  std::source_location where = std::source_location::current())
{
    HudShowing shown = waitForHudShown(since, isHudError, where);
    while (const std::optional<HudShowing> later = hudShownAfter(shown.at, isHudError))
        shown = *later;
    return shown;
}

// Waits for a text by what it says: a wait takes every showing of its text up to then, so a
// test that waits for the same text again waits for a new showing. A text on show when the
// wait begins counts too.
class HudTexts {
public:
    void restart()
    {
        m_start = std::chrono::steady_clock::now();
        m_seen.clear();
    }

    bool waitFor(const QString &text, std::source_location where = std::source_location::current())
    {
        const std::chrono::steady_clock::time_point since = m_seen.value(text, m_start);
        std::optional<HudShowing> shown;
        const bool came = testsupport::waitFor(
            [&] {
                if (platform::ProgressHUD::isVisible() && platform::ProgressHUD::status() == text)
                    shown = HudShowing{platform::ProgressHUD::kind(), text, hudShownAt(text)};
                else
                    shown = hudShownAfter(since, [&](const HudShowing &s) { return s.text == text; });
                return shown.has_value();
            },
            std::chrono::milliseconds(5000), where);
        if (!came)
            return false;
        m_seen.insert(text, std::max(since, hudShownAt(text)));
        m_last = *shown;
        return true;
    }
    // The kind of the text the last wait saw.
    platform::ProgressHUD::Kind lastKind() const { return m_last.kind; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    QHash<QString, std::chrono::steady_clock::time_point> m_seen;
    HudShowing m_last;
};

} // namespace testsupport
