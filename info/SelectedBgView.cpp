/*
 * Fills a card outline behind a settings row, sized from the current bounds at each paint, with
 * the two constructor flags choosing the shape that ClassifyCell returns.
 */
#include "info/SelectedBgView.h"

#include "platform/ui/Color.h"
#include "widgets/ClassifyCell.h"

#include <QPainter>

SelectedBgView::SelectedBgView(const QRectF &frame, bool isFirstCell, bool isLastCell, QWidget *parent)
    : platform::View(frame, parent)
    , m_first(isFirstCell)
    , m_last(isLastCell)
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
}

void SelectedBgView::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ClassifyCell::cardPath(bounds().size(), m_first, m_last), platform::Color::white(0.85));
}
