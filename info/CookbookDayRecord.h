#pragma once

// One day of a cookbook week as the service sends it: its dishes under "food". A read-only
// view over the reply's dictionary, which the screen keeps.

#include <QVariantList>
#include <QVariantMap>

class CookbookDayRecord {
public:
    explicit CookbookDayRecord(const QVariant &record);

    // The day's dish dictionaries; none when "food" is missing or not an array.
    QVariantList food() const;

private:
    QVariantMap m_record;
};
