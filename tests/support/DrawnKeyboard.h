#pragma once

// The keyboard the app draws, as a person sees and taps it: its panel, the labels of the keys
// it shows now, and a finger on one of them. For suites that link the ui library.
#include "support/TestSupport.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"

#include <QStringList>

namespace testsupport {

inline platform::KeyboardPanel *drawnKeyboardPanel()
{
    platform::View *keyboard = platform::Keyboard::shared().view();
    return keyboard ? keyboard->findChild<platform::KeyboardPanel *>() : nullptr;
}

// The labels of the keys shown now, row by row.
inline QStringList drawnKeyLabels()
{
    QStringList labels;
    if (platform::KeyboardPanel *panel = drawnKeyboardPanel()) {
        for (const platform::KeyboardLayout::Key &key : panel->keys())
            labels << key.label;
    }
    return labels;
}

// Taps the shown key with this label once the keyboard has come up; false when there is none.
inline bool tapDrawnKey(const QString &label)
{
    platform::KeyboardPanel *panel = drawnKeyboardPanel();
    if (!panel || !platform::Keyboard::shared().isVisible()
        || !waitFor([] { return platform::Animation::runningCount() == 0; }))
        return false;
    for (const platform::KeyboardLayout::Key &key : panel->keys()) {
        if (key.label == label) {
            platform::TouchSimulator::tap(
                QPointF(panel->mapTo(platform::Screen::main().display(), key.rect.center().toPoint())));
            return true;
        }
    }
    return false;
}

// Taps the keys of `keys` one by one (each character a key's label).
inline bool tapDrawnKeys(const QString &keys)
{
    for (const QChar c : keys) {
        if (!tapDrawnKey(QString(c)))
            return false;
    }
    return true;
}

} // namespace testsupport
