#pragma once

#include "widgets/QNCalendarDate.h"

#include <optional>

class QNUnitGridView;

// Sizes and selection reports of a calendar grid. Every method is optional: a size that
// is not answered (nullopt) keeps the grid's own.
class QNUnitGridViewDelegate {
public:
    virtual ~QNUnitGridViewDelegate() = default;
    virtual std::optional<double> heightOfUnitTileViewsInUnitGridView(QNUnitGridView *) { return std::nullopt; }
    virtual std::optional<double> widthOfUnitTileViewsInUnitGridView(QNUnitGridView *) { return std::nullopt; }
    virtual void unitGridViewSelectedOnPreviousUnitWithDate(QNUnitGridView *, const QNCalendarDate &) {}
    virtual void unitGridViewSelectedDate(QNUnitGridView *, const QNCalendarDate &) {}
    virtual void unitGridViewSelectedOnNextUnitWithDate(QNUnitGridView *, const QNCalendarDate &) {}
};
