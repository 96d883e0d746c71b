#pragma once

// The composer and chat family's shared look and small helpers: default buttons, bar,
// field and bubble pictures, colours, text helpers and the keyboard curve conversion.
//
//   bar->setSendButton(QVMessagesView::defaultSendButton());
//   const int options = QVMessagesView::animationOptionsForCurve(curve);

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"

#include <QColor>
#include <QMarginsF>
#include <QString>

namespace platform {
class Button;
}

class QVMessagesView {
public:
    // Buttons: plain, flexible left and bottom margins, one picture for every state.
    static platform::Button *defaultSendButton();
    static platform::Button *defaultVoiceButton();
    static platform::Button *defaultKeyboardButton();
    static platform::Button *defaultPlusButton();

    static platform::Image inputBar();
    static platform::Image inputField();
    // Where inputField() draws its rounded line, as insets from the picture's edges at any
    // size, and the line's corner radius.
    static QMarginsF inputFieldOutlineInsets() { return QMarginsF(1.5, 6, 1.5, 6); }
    static constexpr qreal kInputFieldOutlineRadius = 6;

    static platform::Image bubbleDefaultIncoming();
    static platform::Image bubbleDefaultIncomingSelected();
    static platform::Image bubbleDefaultIncomingGreen();
    static platform::Image bubbleSquareIncoming();
    static platform::Image bubbleSquareIncomingSelected();
    static platform::Image bubbleDefaultOutgoing();
    static platform::Image bubbleDefaultOutgoingSelected();
    static platform::Image bubbleDefaultOutgoingGreen();
    static platform::Image bubbleSquareOutgoing();
    static platform::Image bubbleSquareOutgoingSelected();

    static QColor messagesBackgroundColor();
    static QColor messagesTimestampColor();

    static QString trimWhitespace(const QString &text);
    // Parts of the text split at line breaks, plus one ("" gives 2).
    static int numberOfLines(const QString &text);

    // A keyboard animation curve (0 to 3) as view animation options: the curve shifted
    // left by 16 bits; other curves give 0.
    static int animationOptionsForCurve(int curve);
    static platform::Animation::Curve curveForOptions(int options);

    // The device is a pad (its machine identifier says so).
    static bool isPad();
};
