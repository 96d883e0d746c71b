#pragma once

// Reads where a pull band (a refresh header or a load-more footer) draws: the right edge of
// its arrow or spinner and the left edge of the text of its lines, in the band's points, from
// what each paints.
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace testsupport {

struct PullBandInk {
    std::optional<qreal> indicatorRight; // the arrow's or the spinner's right edge
    std::optional<qreal> textLeft;       // the left edge of the line drawn furthest left
    QStringList lines;                   // what the lines say, top to bottom
};

// The first and one past the last column, in points, where `view` paints anything itself
// (`children`: with its subviews); nothing when it paints nothing.
inline std::optional<std::pair<qreal, qreal>> paintedColumns(QWidget *view, bool children)
{
    constexpr qreal kInkScale = 4;
    QImage image(view->size() * int(kInkScale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kInkScale);
    image.fill(Qt::transparent);
    const QWidget::RenderFlags flags =
        children ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren) : QWidget::DrawWindowBackground;
    view->render(&image, QPoint(), QRegion(), flags);
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last < 0)
        return std::nullopt;
    return std::pair(first / kInkScale, (last + 1) / kInkScale);
}

inline PullBandInk pullBandInk(platform::RefreshControl *band)
{
    PullBandInk ink;
    // The arrow is the band's own drawing; the spinner is a view of its own.
    if (const auto arrow = paintedColumns(band, false))
        ink.indicatorRight = arrow->second;
    for (auto *spinner : band->findChildren<platform::ActivityIndicator *>(Qt::FindDirectChildrenOnly)) {
        if (spinner->isHidden())
            continue;
        if (const auto wheel = paintedColumns(spinner, true))
            ink.indicatorRight = std::max(ink.indicatorRight.value_or(0), spinner->frame().x() + wheel->second);
    }
    QList<platform::Label *> labels = band->findChildren<platform::Label *>(Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(),
              [](platform::Label *a, platform::Label *b) { return a->frame().y() < b->frame().y(); });
    for (platform::Label *label : labels) {
        if (label->isHidden() || label->text().isEmpty())
            continue;
        ink.lines << label->text();
        if (const auto text = paintedColumns(label, true))
            ink.textLeft = std::min(ink.textLeft.value_or(band->width()), label->frame().x() + text->first);
    }
    return ink;
}

// Whether the band's arrow or spinner ends left of where the text of its longest line
// starts; what its lines say is added to `seen`.
inline testing::AssertionResult indicatorLeftOfTheText(platform::RefreshControl *band, QStringList *seen = nullptr)
{
    const PullBandInk ink = pullBandInk(band);
    const QString lines = ink.lines.join(QLatin1String(" / "));
    if (seen)
        *seen << lines;
    if (!ink.indicatorRight || !ink.textLeft)
        return testing::AssertionFailure() << "no arrow, spinner or text drawn: " << lines.toStdString();
    if (*ink.indicatorRight > *ink.textLeft)
        return testing::AssertionFailure() << "the arrow or spinner ends at " << *ink.indicatorRight
                                           << ", the text starts at " << *ink.textLeft << ": " << lines.toStdString();
    return testing::AssertionSuccess();
}

} // namespace testsupport
