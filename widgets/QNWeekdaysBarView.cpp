/*
 * Lays out seven equal weekday columns once, in the constructor, from the bounds the view has
 * then.
 */
#include "widgets/QNWeekdaysBarView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

QNWeekdaysBarView::QNWeekdaysBarView(const QRectF &frame, QWidget *parent)
    : platform::View(frame, parent)
    , m_weekdays{QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                 QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六")}
{
    // The division keeps fractions: a 320-wide bar gives columns of about 45.71, so the last label
    // starts near 274.29 and ends at the right edge.
    const qreal width = bounds().width() / 7;
    for (int i = 0; i < m_weekdays.size(); ++i) {
        auto *label = new platform::Label(QRectF(i * width, 0, width, 20), m_weekdays.at(i));
        label->setBackgroundColor(platform::Color::clear());
        label->setTextColor(platform::Color::lightGray());
        label->setTextAlignment(Qt::AlignHCenter);
        m_weekdayLabels.append(label);
        addSubview(label);
    }
}
