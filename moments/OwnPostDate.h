#pragma once

// The date of a post row in the user's own lists (my moments, my album): the day of the
// month in the large first label, the month with "月" in the second, the time after it. The month label widens to its text where the font needs more than its frame, and the
// time follows its right edge, so neither is cut short.
//
//   OwnPostDate::show(cell->publishDateFirstLabel(), cell->publishDateSecondLabel(),
//                     cell->releaseTimeLabel(), createTime, createTime.mid(10, 6));

#include <QString>

namespace platform {
class Label;
}

class OwnPostDate {
public:
    OwnPostDate() = delete;

    static void show(platform::Label *first, platform::Label *second, platform::Label *time, const QString &date,
                     const QString &timeText);
};
