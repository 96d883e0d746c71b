/*
 * Builds the look that the message screen draws on: new buttons, stretchable pictures and fixed
 * colours, plus small text, curve and device helpers. Of the local functions, one makes a button
 * whose picture stretches as a whole, the other protects the edges of bars and bubbles with cap
 * insets. Nothing is stored between calls, so they can come in any order.
 */
#include "media/composer/QVMessagesView.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"

#include <QMarginsF>

namespace {
// The button is created without a parent, so the caller has to hand it to a view, as setup() in
// the message screen does.
platform::Button *messagesViewPlainButton(const QString &picture)
{
    auto *button = new platform::Button;
    // Zero insets protect no edge, so the whole picture stretches with the button's frame.
    const platform::Image image = platform::Image::named(picture).resizable(QMarginsF());
    for (int state : {platform::Control::Normal, platform::Control::Highlighted, platform::Control::Disabled})
        button->setBackgroundImage(image, state);
    return button;
}

// Cap insets are given top, left, bottom, right.
platform::Image messagesViewStretchable(const char *name, qreal top, qreal left, qreal bottom, qreal right)
{
    // QMarginsF takes left, top, right, bottom, so the order changes here: inputField() passes 20,
    // 12, 18, 18 and gets a margin of 12 on the left and 20 at the top.
    return platform::Image::named(QString::fromUtf8(name)).resizable(QMarginsF(left, top, right, bottom));
}
} // namespace

platform::Button *QVMessagesView::defaultSendButton()
{
    platform::Button *button = messagesViewPlainButton(QStringLiteral("send.png"));
    for (int state : {platform::Control::Normal, platform::Control::Highlighted, platform::Control::Disabled})
        button->setTitle(QString(), state);
    // The title is empty, so the font and colours show only once a caller sets a text.
    button->setTitleFont(platform::Font::boldSystem(18));
    button->setTitleColor(Qt::white, platform::Control::Normal);
    button->setTitleColor(Qt::white, platform::Control::Highlighted);
    button->setTitleColor(QColor(255, 255, 255, 128), platform::Control::Disabled);
    return button;
}

platform::Button *QVMessagesView::defaultVoiceButton()
{
    return messagesViewPlainButton(QStringLiteral("voice.png"));
}

platform::Button *QVMessagesView::defaultKeyboardButton()
{
    return messagesViewPlainButton(QStringLiteral("keyboard.png"));
}

platform::Button *QVMessagesView::defaultPlusButton()
{
    return messagesViewPlainButton(QStringLiteral("plus_bg.png"));
}

platform::Image QVMessagesView::inputBar() { return messagesViewStretchable("input-bar.png", 19, 3, 19, 3); }
platform::Image QVMessagesView::inputField() { return messagesViewStretchable("input-field.png", 20, 12, 18, 18); }

platform::Image QVMessagesView::bubbleDefaultIncoming() { return messagesViewStretchable("bubble-default-incoming", 15, 20, 15, 20); }
platform::Image QVMessagesView::bubbleDefaultIncomingSelected() { return messagesViewStretchable("bubble-default-incoming-selected", 15, 20, 15, 20); }
platform::Image QVMessagesView::bubbleDefaultIncomingGreen() { return messagesViewStretchable("bubble-default-incoming-green", 15, 20, 15, 20); }
platform::Image QVMessagesView::bubbleSquareIncoming() { return messagesViewStretchable("talking.png", 15, 25, 16, 23); }
platform::Image QVMessagesView::bubbleSquareIncomingSelected() { return messagesViewStretchable("bubble-square-incoming-selected", 15, 25, 16, 23); }
platform::Image QVMessagesView::bubbleDefaultOutgoing() { return messagesViewStretchable("bubble-default-outgoing", 15, 20, 15, 20); }
platform::Image QVMessagesView::bubbleDefaultOutgoingSelected() { return messagesViewStretchable("bubble-default-outgoing-selected", 15, 20, 15, 20); }
platform::Image QVMessagesView::bubbleDefaultOutgoingGreen() { return messagesViewStretchable("bubble-default-outgoing-green", 15, 20, 15, 20); }
platform::Image QVMessagesView::bubbleSquareOutgoing() { return messagesViewStretchable("bubble 2.png", 15, 18, 16, 23); }
platform::Image QVMessagesView::bubbleSquareOutgoingSelected() { return messagesViewStretchable("bubble-square-outgoing-selected", 15, 18, 16, 23); }

QColor QVMessagesView::messagesBackgroundColor()
{
    // Dividing by 255.0 keeps the fractions; whole-number division would turn each channel into 0.
    return QColor::fromRgbF(236 / 255.0, 246 / 255.0, 245 / 255.0, 1.0);
}

QColor QVMessagesView::messagesTimestampColor()
{
    return QColor::fromRgbF(0.533, 0.573, 0.647, 1.0);
}

QString QVMessagesView::trimWhitespace(const QString &text)
{
    // Line breaks at the ends go too, while inner spaces stay.
    return text.trimmed();
}

int QVMessagesView::numberOfLines(const QString &text)
{
    return int(text.split(QLatin1Char('\n')).size()) + 1;
}

int QVMessagesView::animationOptionsForCurve(int curve)
{
    // Curve 2 becomes 131072, which curveForOptions() shifts back to 2. The range check keeps a
    // negative or larger value from setting other option bits.
    return curve >= 0 && curve <= 3 ? curve << 16 : 0;
}

platform::Animation::Curve QVMessagesView::curveForOptions(int options)
{
    // Nothing is masked after the shift, so an option bit above the curve's two bits makes the
    // value miss the cases and gives EaseInOut, as curve 0 does.
    switch (options >> 16) {
    case 1:
        return platform::Animation::Curve::EaseIn;
    case 2:
        return platform::Animation::Curve::EaseOut;
    case 3:
        return platform::Animation::Curve::Linear;
    default:
        return platform::Animation::Curve::EaseInOut;
    }
}

bool QVMessagesView::isPad()
{
    return platform::Device::machine().startsWith(QStringLiteral("iPad"));
}
