#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

namespace platform {

class View;
class Window;

// The soft keyboard of the phone: a 216-pt panel that slides up from the bottom while a
// text input is first responder. It posts the keyboard notifications on the default
// notification centre with the keys below, so screens can move out of its way.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 216;

    static const QString WillShowNotification;
    static const QString DidShowNotification;
    static const QString WillHideNotification;
    static const QString DidHideNotification;
    // userInfo keys: QRectF frames in screen points, seconds, and the animation curve (7).
    static const QString FrameBeginKey;
    static const QString FrameEndKey;
    static const QString AnimationDurationKey;
    static const QString AnimationCurveKey;

    static Keyboard &shared();

    bool isVisible() const { return m_visible; }
    // Where the keyboard stands on screen (off the bottom edge when hidden).
    QRectF frame() const;
    // The text input that has the keyboard now.
    View *firstResponder() const { return m_responder; }

    // Text inputs call these as they gain and lose the first-responder role.
    void inputBecameFirstResponder(View *input);
    void inputResignedFirstResponder(View *input);

    // The input holding the keyboard stops editing, whichever window it is in: a sheet or a
    // picker that covers the screen leaves no typing under it.
    bool endEditing();

    // The keyboard's own view (its window) once it has shown: a text view that lets the
    // user drag the keyboard moves and hides it.
    View *view() const;

    // What the return key does (tests press it as a person would).
    void pressReturn();

private:
    Keyboard() = default;
    void show();
    void hide();
    QRectF shownFrame() const;
    QRectF hiddenFrame() const;
    void post(const QString &name, const QRectF &from, const QRectF &to);

    bool m_visible = false;
    quint64 m_generation = 0;
    QPointer<View> m_responder;
    QPointer<Window> m_window;
};

} // namespace platform
