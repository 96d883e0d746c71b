#pragma once

#include "widgets/QNCalendarDate.h"

#include <QVariantList>

#include <functional>

class QNUnitGridView;
class QNUnitTileView;

namespace platform {
class View;
}

// Tiles, header and event counts of a calendar grid.
class QNUnitGridViewDataSource {
public:
    using CountCompletion = std::function<void(qint64 count)>;
    using EventsCompletion = std::function<void(const QVariantList &events)>;

    virtual ~QNUnitGridViewDataSource() = default;
    // A new tile (the grid takes it); nullptr makes the grid use a plain tile.
    virtual QNUnitTileView *unitTileViewInUnitGridView(QNUnitGridView *) { return nullptr; }
    // A new weekday header (the grid takes it); nullptr makes the grid use its default bar.
    virtual platform::View *weekdaysBarViewInUnitGridView(QNUnitGridView *) { return nullptr; }
    // Answer true when the count will come through `completion` (now or later, main thread).
    virtual bool unitGridViewNumberOfEventsInCalendarDate(QNUnitGridView *, const QNCalendarDate &,
                                                          const CountCompletion &) { return false; }
    virtual bool unitGridViewEventsInCalendarDate(QNUnitGridView *, const QNCalendarDate &,
                                                  const EventsCompletion &) { return false; }
};
