/*
 * Starts with an empty text and switches touch handling on.
 */
#include "widgets/CustomLabel.h"

CustomLabel::CustomLabel(const QRectF &frame, QWidget *parent)
    : Label(frame, QString(), parent)
{
    setUserInteractionEnabled(true);
}
