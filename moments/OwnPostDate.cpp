/*
 * Fills the three date labels of a post row and moves the time label to the month's right edge.
 */
#include "moments/OwnPostDate.h"

#include "moments/HappyTimeRowLayout.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <cmath>

void OwnPostDate::show(platform::Label *first, platform::Label *second, platform::Label *time, const QString &date,
                       const QString &timeText)
{
    const auto [day, month] = HappyTimeRowLayout::ownDateTexts(date);
    first->setHidden(false);
    first->setText(day);
    second->setHidden(false);
    second->setText(month);
    const QRectF own = HappyTimeRowLayout::kOwnTimeFrame;
    // Measured after the text is set. If the month starts at 60 and the time normally at 100, the
    // width is at least 40; a text 46.2 wide gives 47, and the time starts at 107.
    const qreal width = std::max(own.x() - second->frame().x(), std::ceil(second->sizeThatFits(QSizeF()).width()));
    second->setFrame(QRectF(second->frame().x(), second->frame().y(), width, second->frame().height()));
    time->setFont(platform::Font::system(18));
    time->setText(timeText);
    time->setFrame(QRectF(second->frame().right(), second->frame().y(), own.width(), own.height()));
}
