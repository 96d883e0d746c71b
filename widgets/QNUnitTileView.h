#pragma once

#include "widgets/QNCalendarDate.h"

#include "platform/ui/View.h"

#include <optional>

class QNUnitTileViewDelegate;

namespace platform {
class GestureRecognizer;
class Label;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
}

// One day in a calendar grid: its day number, its lunar text (solar term or lunar day) and
// its number of events. The grid sets the state flags and redraws; touches become the grid's
// selection reports. Subclasses draw the states in updateUnitTileViewShowing().
class QNUnitTileView : public platform::View {
    Q_OBJECT
public:
    explicit QNUnitTileView(const QRectF &frame = {}, QWidget *parent = nullptr);

    QNUnitTileViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QNUnitTileViewDelegate *delegate) { m_delegate = delegate; }

    bool previousUnit() const { return m_previousUnit; }
    void setPreviousUnit(bool value) { m_previousUnit = value; }
    bool nextUnit() const { return m_nextUnit; }
    void setNextUnit(bool value) { m_nextUnit = value; }
    bool selected() const { return m_selected; }
    void setSelected(bool value) { m_selected = value; }
    qint64 eventsCount() const { return m_eventsCount; }
    void setEventsCount(qint64 count) { m_eventsCount = count; }

    const std::optional<QNCalendarDate> &date() const { return m_date; }
    // Sets the day number and the lunar text; the same day again changes nothing.
    void setDate(const QNCalendarDate &date);

    platform::View *backgroundView() const { return m_backgroundView; }
    platform::Label *dayLabel() const { return m_dayLabel; }
    platform::Label *lunarLabel() const { return m_lunarLabel; }
    platform::Label *eventCountLabel() const { return m_eventCountLabel; }
    platform::TapGestureRecognizer *tapGR() const { return m_tapGR; }
    platform::TapGestureRecognizer *doubleTapGR() const { return m_doubleTapGR; }
    platform::LongPressGestureRecognizer *longPressGR() const { return m_longPressGR; }

    // Redraws for the current state (today is looked up afresh on each call).
    void updateShowing();
    virtual void updateUnitTileViewShowing(bool otherUnit, bool selected, bool today, qint64 eventsCount);
    // Hooks for subclasses: after a tap, and after a long press, on a day of the unit itself.
    virtual void tappedOnUnitTileView() {}
    virtual void longPressedOnUnitTileView() {}

    void selectorForTapGR(platform::GestureRecognizer *recognizer);
    void selectorForDoubleTapGR(platform::GestureRecognizer *recognizer);
    void selectorForLongPressGR(platform::GestureRecognizer *recognizer);

private:
    bool isOtherUnit() const { return m_previousUnit || m_nextUnit; }
    // Routes a touch on a day of the unit itself: an unselected day asks the grid to select it.
    void selectThroughDelegate();

    QNUnitTileViewDelegate *m_delegate = nullptr;
    bool m_previousUnit = false;
    bool m_nextUnit = false;
    bool m_selected = false;
    qint64 m_eventsCount = 0;
    std::optional<QNCalendarDate> m_date;
    platform::View *m_backgroundView = nullptr;
    platform::Label *m_dayLabel = nullptr;
    platform::Label *m_lunarLabel = nullptr;
    platform::Label *m_eventCountLabel = nullptr;
    platform::TapGestureRecognizer *m_tapGR = nullptr;
    platform::TapGestureRecognizer *m_doubleTapGR = nullptr;
    platform::LongPressGestureRecognizer *m_longPressGR = nullptr;
};
