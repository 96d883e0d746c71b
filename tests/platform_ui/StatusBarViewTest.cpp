/*
 * Renders the status bar off screen and counts dark pixels where the carrier's name goes, so the
 * text is detected without being read. The carrier is set on Device by static calls and outlives
 * the bar, so the test resets it at both ends.
 */
#include "platform/foundation/Device.h"
#include "platform/ui/StatusBarView.h"

#include <QImage>

#include <gtest/gtest.h>

using platform::Device;
using platform::StatusBarView;

namespace {

// Dark pixels of the status bar inside `frame` (points).
int statusBarInkIn(const QRectF &frame)
{
    StatusBarView bar;
    const QImage image = bar.grab().toImage();
    const qreal scale = image.width() / bar.width();
    const QRect pixels = QRectF(frame.topLeft() * scale, frame.size() * scale).toRect();
    int ink = 0;
    // QRect's bottom and right are the last pixels inside, hence <= in both loops.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

} // namespace

TEST(StatusBarViewTest, ShowsTheDevicesCarrierAndNoneWithoutOne)
{
    Device::reset();
    EXPECT_EQ(statusBarInkIn(StatusBarView::carrierFrame()), 0);
    Device::setCarrier(QStringLiteral("中国联通"), QStringLiteral("460"), QStringLiteral("01"));
    EXPECT_GT(statusBarInkIn(StatusBarView::carrierFrame()), 0);
    Device::reset();
}
