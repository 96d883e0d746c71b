#pragma once

// A screen's composer bar raised as a person raises it, and where the newest row of the list
// above it then stands. For the suites that link the screens with a composer (the reply
// thread, the class notices, the chat screen).

#include "support/TestSupport.h"

#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

namespace testsupport {

enum class BarRaise { Keyboard, VoicePanel, GrownText };

inline const char *barRaiseName(BarRaise raise)
{
    switch (raise) {
    case BarRaise::Keyboard:
        return "keyboard";
    case BarRaise::VoicePanel:
        return "voice panel";
    case BarRaise::GrownText:
        return "nine lines on the keyboard";
    }
    return "";
}

// A tap on the field (the keyboard), on the voice button (the 216-point panel), or nine typed
// lines on the keyboard (the bar grown to its most).
inline bool raiseComposer(QVMessageInputView *bar, BarRaise raise)
{
    if (raise == BarRaise::VoicePanel)
        return platform::TouchSimulator::tap(bar->voiceButton());
    if (!platform::TouchSimulator::tap(bar->textView()))
        return false;
    // The field knows the keyboard (and a drag of the list can move it) once it has shown.
    if (!waitFor([bar] { return bar->textView()->keyboard() != nullptr; }))
        return false;
    if (raise == BarRaise::GrownText)
        typeText(bar->textView()->editor(), QStringLiteral("一\n二\n三\n四\n五\n六\n七\n八\n九"));
    return true;
}

// A row's rectangle in the coordinates of the list's superview, as it stands now.
inline QRectF rowInSuperview(const platform::TableView *list, const platform::IndexPath &path)
{
    return list->rectForRow(path).translated(list->frame().topLeft() - list->contentOffset());
}

// Whether the row is on screen whole, under the list's top and on or above the bar's top.
inline bool seenAboveBar(platform::TableView *list, const platform::IndexPath &path, const platform::View *bar)
{
    const QRectF row = rowInSuperview(list, path);
    return list->cellForRow(path) != nullptr && row.top() >= list->frame().top() - 0.5 &&
           row.bottom() <= bar->frame().top() + 0.5;
}

// How much of the list the bar covers from below: the room the list's bottom inset keeps.
inline double coveredByBar(const platform::TableView *list, const platform::View *bar)
{
    return std::max(0.0, list->frame().bottom() - bar->frame().top());
}

// When every slide (the bar, the keyboard, the list's offset) has ended.
inline bool composerSettled(const std::function<bool()> &also = {})
{
    return waitFor([&] { return platform::Animation::runningCount() == 0 && (!also || also()); });
}

// A slow drag on the list by `dy` points (up when negative), from `at` in the list's own
// coordinates (the part on screen): it ends with no fling, so with the keyboard up it snaps the keyboard back.
inline void dragListSlowly(const platform::TableView *list, const QPointF &at, double dy)
{
    const QPointF start(list->mapTo(platform::Screen::main().display(), at.toPoint()));
    platform::TouchSimulator::press(start);
    for (int step = 1; step <= 8; ++step)
        platform::TouchSimulator::move(start + QPointF(0, dy * step / 8), 50);
    platform::TouchSimulator::release(start + QPointF(0, dy), 300);
}

// Whether the bar is in voice input (its keyboard button on).
inline bool composerInVoiceMode(const QVMessageInputView *bar)
{
    return bar->keyboardButton() && bar->keyboardButton()->isEnabled();
}

// A text typed on the keyboard, the voice panel opened after it when asked, then a small
// drag of the list that snaps the keyboard back; `sends` tells whether 发送 then sends.
struct SnapBackCase {
    const char *name;
    QString text;
    bool voicePanelFirst;
    bool sends;
};

inline const std::vector<SnapBackCase> &snapBackCases()
{
    static const std::vector<SnapBackCase> cases{
        {"typed, keyboard up", QStringLiteral("after drag"), false, true},
        {"blanks only", QStringLiteral("  \n  "), false, false},
        {"typed, then the voice panel", QStringLiteral("after drag"), true, true},
    };
    return cases;
}

inline bool typeThenSnapBack(QVMessageInputView *bar, const platform::TableView *list, const SnapBackCase &c)
{
    if (!raiseComposer(bar, BarRaise::Keyboard))
        return false;
    typeText(bar->textView()->editor(), c.text);
    if (c.voicePanelFirst) {
        if (!raiseComposer(bar, BarRaise::VoicePanel) ||
            !composerSettled([] { return !platform::Keyboard::shared().isVisible(); }) || !composerInVoiceMode(bar))
            return false;
    }
    if (!composerSettled())
        return false;
    dragListSlowly(list, QPointF(160, 150), -30);
    return composerSettled();
}

} // namespace testsupport
