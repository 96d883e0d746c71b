#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QStringList>

namespace platform {
class Label;
}

// The weekday header of a calendar grid, always Sunday first: seven 20-point labels.
class QNWeekdaysBarView : public platform::View {
    Q_OBJECT
public:
    explicit QNWeekdaysBarView(const QRectF &frame = {}, QWidget *parent = nullptr);

    const QStringList &weekdays() const { return m_weekdays; }
    const QList<platform::Label *> &weekdayLabels() const { return m_weekdayLabels; }

private:
    QStringList m_weekdays;
    QList<platform::Label *> m_weekdayLabels;
};
