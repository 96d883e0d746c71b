#pragma once

#include "widgets/QNCalendarDate.h"

#include <QDateTime>
#include <QVariantList>

#include <functional>

class QNUnitView;
class QNUnitTileView;

namespace platform {
class View;
}

// Tiles, header, selection reports and event counts of a calendar unit view.
class QNUnitViewDataSource {
public:
    using CountCompletion = std::function<void(qint64 count)>;
    using EventsCompletion = std::function<void(const QVariantList &events)>;

    virtual ~QNUnitViewDataSource() = default;
    // A new tile for a grid (the grid takes it); nullptr gives a plain tile.
    virtual QNUnitTileView *unitTileViewInUnitView(QNUnitView *) { return nullptr; }
    // A new weekday header for a grid; nullptr gives the default bar.
    virtual platform::View *weekdaysBarViewInUnitView(QNUnitView *) { return nullptr; }
    virtual void unitViewSelectedDate(QNUnitView *, const QDateTime &) {}
    // Answer true when the count will come through `completion` (now or later, main thread).
    virtual bool unitViewNumberOfEventsInCalendarDate(QNUnitView *, const QNCalendarDate &,
                                                      const CountCompletion &) { return false; }
    virtual bool unitViewEventsInCalendarDate(QNUnitView *, const QNCalendarDate &,
                                              const EventsCompletion &) { return false; }
};
