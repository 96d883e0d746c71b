#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <vector>

namespace platform {

class View;

// Base of the gesture recognisers. A recogniser attached to a view (View::addGestureRecognizer)
// sees every press, move and release that lands in the view's subtree, from the mouse or
// from touches (Qt turns unhandled touches into mouse events). Actions run on the main
// thread each time the state changes to Began, Changed, Ended (Recognized) or Cancelled.
// The view keeps a recogniser it was given; a recogniser is a QObject child of its view.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;

    using Action = std::function<void(GestureRecognizer *)>;

    explicit GestureRecognizer(Action action = {});
    ~GestureRecognizer() override;

    void addTarget(Action action);

    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    View *view() const;

    // Asked before the recogniser leaves Possible; answering false fails it.
    void setShouldBegin(std::function<bool(GestureRecognizer *)> hook) { m_shouldBegin = std::move(hook); }

    // The latest touch position in `view`'s coordinates (the window's when null).
    QPointF locationInView(const View *view) const;
    int numberOfTouches() const { return m_tracking ? 1 : 0; }

    // Fed by the dispatcher; positions are global, times in milliseconds.
    virtual void pressed(const QPointF &global, quint64 time);
    virtual void moved(const QPointF &global, quint64 time);
    virtual void released(const QPointF &global, quint64 time);
    // Abandons the current sequence (the view went away or the press was stolen).
    void cancelTracking();

    // Whether this recogniser waits out a press on a control or an editable text box (a
    // button takes its own taps, a text box starts editing on them).
    virtual bool yieldsToControls() const { return false; }

    // Whether this recogniser stands for its view's own handling of touches (a table picking
    // the row under a tap): a gesture recognised by a view inside takes the touch from it,
    // as a phone cancels the touch for the views beneath a recognised tap.
    bool yieldsToRecognizersInside() const { return m_yieldsInside; }
    void setYieldsToRecognizersInside(bool yields) { m_yieldsInside = yields; }
    // Whether the press under way has been recognised (Began or Ended) so far.
    bool hasRecognizedThisPress() const { return m_recognizedThisPress; }

protected:
    // Moves to `state` and runs the actions when it is one that reports.
    void setState(State state);
    bool askShouldBegin();
    virtual void reset() {}

    QPointF m_start;
    QPointF m_last;
    quint64 m_startTime = 0;
    bool m_tracking = false;

private:
    friend class View;
    void attachToView(View *view);
    void detachFromView();

    QPointer<View> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_yieldsInside = false;
    bool m_recognizedThisPress = false;
    std::vector<Action> m_actions;
    std::function<bool(GestureRecognizer *)> m_shouldBegin;
};

} // namespace platform
