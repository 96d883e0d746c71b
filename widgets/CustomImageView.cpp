/*
 * Starts with an empty image and switches touch handling on.
 */
#include "widgets/CustomImageView.h"

CustomImageView::CustomImageView(const QRectF &frame, QWidget *parent)
    : ImageView(frame, platform::Image(), parent)
{
    setUserInteractionEnabled(true);
}
