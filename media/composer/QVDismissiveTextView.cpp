#include "media/composer/QVDismissiveTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

QVDismissiveTextView::QVDismissiveTextView(const QRectF &frame, QWidget *parent)
    : platform::TextView(frame, parent)
{
    setEditable(true);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::WillShowNotification, [this](const auto &) { keyboardWillShow(); });
    center.addObserver(this, platform::Keyboard::DidShowNotification,
                       [this](const auto &) { keyboardDidShowNotification(); });
    center.addObserver(this, platform::Keyboard::DidHideNotification, [this](const auto &) { keyboardDidHide(); });
}

QVDismissiveTextView::~QVDismissiveTextView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVDismissiveTextView::setDismissivePanGestureRecognizer(platform::PanGestureRecognizer *recognizer)
{
    m_pan = recognizer;
    if (recognizer) {
        QPointer<QVDismissiveTextView> self(this);
        recognizer->addTarget([self](platform::GestureRecognizer *r) {
            if (self && self->m_pan == r)
                self->handlePanGesture(r);
        });
    }
}

double QVDismissiveTextView::contentHeight(double most) const
{
    // Measured block by block from the first, as the editor holds the text (a long paragraph in
    // several blocks), and no further than `most`: a key then measures the lines it changed
    // and those above them, never the rest of a long text.
    const QTextDocument *document = editor()->document();
    const QFont shown = font();
    const double lineSpacing = QFontMetricsF(shown).lineSpacing();
    const double width = bounds().width() - 22;
    if (document->characterCount() <= kWholeMeasureUnits) {
        // A text a person writes is measured whole, its lines laid out together.
        const QString whole = text();
        const double height =
            whole.isEmpty() ? lineSpacing : platform::TextMeasure::size(whole, shown, QSizeF(width, 0)).height();
        return std::trunc(height + 22);
    }
    double height = 0;
    for (QTextBlock block = document->begin(); block.isValid() && height + 22 < most; block = block.next()) {
        const QString text = block.text();
        if (text.isEmpty()) {
            // An empty line (an empty field too) still holds one line.
            height += lineSpacing;
            continue;
        }
        // A bound past what is left, by more than any line's height: a block measured short of
        // it is measured whole.
        const double room = std::isinf(most) ? 0 : most - 22 - height + 4 * lineSpacing;
        height += platform::TextMeasure::size(text, shown, QSizeF(width, room)).height();
    }
    return std::trunc(height + 22);
}

bool QVDismissiveTextView::isBlank() const
{
    for (QTextBlock block = editor()->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); }))
            return false;
    }
    return true;
}

void QVDismissiveTextView::setContentInset(const platform::EdgeInsets &inset)
{
    // Kept by the field, not put on the document: the plain text editor lays its lines out
    // without the root frame's margins, and a change of its format is a step of the undo history
    // that brings no text back (the first ctrl+z after the bar changed height did nothing).
    m_contentInset = inset;
}

void QVDismissiveTextView::scrollToBottom()
{
    if (QScrollBar *bar = editor()->verticalScrollBar())
        bar->setValue(bar->maximum());
}

void QVDismissiveTextView::keyboardWillShow()
{
    if (m_keyboard)
        m_keyboard->setHidden(false);
}

void QVDismissiveTextView::keyboardDidShowNotification()
{
    m_keyboard = platform::Keyboard::shared().view();
    if (m_keyboard)
        m_keyboard->setHidden(false);
    if (m_keyboardDelegate)
        m_keyboardDelegate->keyboardDidShow();
}

void QVDismissiveTextView::keyboardDidHide()
{
    if (m_keyboard)
        m_keyboard->setHidden(false);
    resignFirstResponder();
}

void QVDismissiveTextView::handlePanGesture(platform::GestureRecognizer *recognizer)
{
    auto *pan = qobject_cast<platform::PanGestureRecognizer *>(recognizer);
    if (!pan || !m_keyboard || m_keyboard->hidden())
        return;
    const double screenHeight = platform::Screen::main().bounds().height();
    const QPointF finger = pan->locationInView(nullptr);
    QRectF frame = m_keyboard->frame();

    switch (pan->state()) {
    case platform::GestureRecognizer::State::Began:
        m_originalKeyboardY = frame.y();
        return;
    case platform::GestureRecognizer::State::Ended: {
        QPointer<platform::View> keyboard = m_keyboard;
        QPointer<QVDismissiveTextView> self(this);
        if (pan->velocity().y() > 0 && frame.y() > m_originalKeyboardY) {
            const double original = m_originalKeyboardY;
            platform::Animation::animate(kDismissSeconds, [&] {
                frame.moveTop(screenHeight);
                keyboard->setFrame(frame);
                if (m_keyboardDelegate)
                    m_keyboardDelegate->keyboardWillBeDismissed();
            }, [self, keyboard, original](bool) {
                if (keyboard) {
                    keyboard->setHidden(true);
                    QRectF back = keyboard->frame();
                    back.moveTop(original);
                    keyboard->setFrame(back);
                }
                if (self)
                    self->resignFirstResponder();
            }, platform::Animation::Curve::EaseOut);
        } else {
            platform::Animation::animate(kSnapBackSeconds, [&] {
                if (m_keyboardDelegate)
                    m_keyboardDelegate->keyboardWillSnapBackToPoint(QPointF(0, m_originalKeyboardY));
                frame.moveTop(m_originalKeyboardY);
                keyboard->setFrame(frame);
            }, {}, platform::Animation::Curve::EaseOut);
        }
        return;
    }
    case platform::GestureRecognizer::State::Cancelled:
    case platform::GestureRecognizer::State::Changed: {
        if (finger.y() <= frame.y() && frame.y() == m_originalKeyboardY)
            return;
        const double top = std::clamp(finger.y(), m_originalKeyboardY, screenHeight);
        frame.moveTop(top);
        m_keyboard->setFrame(frame);
        if (m_keyboardDelegate)
            m_keyboardDelegate->keyboardDidScrollToPoint(QPointF(0, top));
        return;
    }
    default:
        return;
    }
}
