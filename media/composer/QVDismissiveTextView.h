#pragma once

// The composer bar's text field. Given a pan recogniser (usually the list's own), it lets
// the user drag the keyboard down over the list: released moving down it dismisses the
// keyboard, otherwise the keyboard snaps back; the keyboard delegate follows along.
//
//   textView->setKeyboardDelegate(this);
//   textView->setDismissivePanGestureRecognizer(tableView->panGestureRecognizer());

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <QPointF>
#include <QPointer>

#include <limits>

namespace platform {
class GestureRecognizer;
class PanGestureRecognizer;
} // namespace platform

class QVDismissiveTextViewDelegate {
public:
    virtual ~QVDismissiveTextViewDelegate() = default;
    virtual void keyboardDidShow() {}
    virtual void keyboardDidScrollToPoint(const QPointF &point) { Q_UNUSED(point); }
    virtual void keyboardWillBeDismissed() {}
    virtual void keyboardWillSnapBackToPoint(const QPointF &point) { Q_UNUSED(point); }
};

class QVDismissiveTextView : public platform::TextView {
    Q_OBJECT
public:
    static constexpr double kDismissSeconds = 0.3;
    static constexpr double kSnapBackSeconds = 0.2;

    explicit QVDismissiveTextView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVDismissiveTextView() override;

    QVDismissiveTextViewDelegate *keyboardDelegate() const { return m_keyboardDelegate.get(); }
    void setKeyboardDelegate(QVDismissiveTextViewDelegate *delegate) { m_keyboardDelegate = delegate; }
    platform::PanGestureRecognizer *dismissivePanGestureRecognizer() const { return m_pan; }
    void setDismissivePanGestureRecognizer(platform::PanGestureRecognizer *recognizer);
    platform::View *keyboard() const { return m_keyboard; }
    double originalKeyboardY() const { return m_originalKeyboardY; }

    // The height the text needs at the view's width (what the growth rule measures); at least
    // `most` where it needs more, and then measured no further.
    double contentHeight(double most = std::numeric_limits<double>::infinity()) const;
    // Whether the text holds nothing but white space.
    bool isBlank() const;
    platform::EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const platform::EdgeInsets &inset);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    void scrollToBottom();

    // The drag, in the key window's coordinates (the pan recogniser calls it).
    void handlePanGesture(platform::GestureRecognizer *recognizer);

private:
    void keyboardWillShow();
    void keyboardDidShowNotification();
    void keyboardDidHide();

    // Up to this many UTF-16 units the text is measured whole; a longer one block by block.
    static constexpr int kWholeMeasureUnits = 2048;

    platform::DelegatePointer<QVDismissiveTextViewDelegate> m_keyboardDelegate;
    QPointer<platform::PanGestureRecognizer> m_pan;
    QPointer<platform::View> m_keyboard;
    double m_originalKeyboardY = 0;
    platform::EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
};
