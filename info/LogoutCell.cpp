/*
 * Builds a transparent row holding one 300 x 44 picture, clipped to corners rounded by 10 points.
 */
#include "info/LogoutCell.h"

#include "platform/ui/ImageView.h"

LogoutCell::LogoutCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : BaseCell(style, reuseIdentifier, parent)
    , m_exitOutImagV(new platform::ImageView(QRectF(0, 0, 300, 44)))
{
    setBackgroundColor(Qt::transparent);
    m_exitOutImagV->setCornerRadius(10);
    m_exitOutImagV->setClipsToBounds(true);
    contentView()->addSubview(m_exitOutImagV);
}
