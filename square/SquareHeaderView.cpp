/*
 * Creates the parts of a section header at fixed positions and leaves the rest to the grid using
 * it: the marker has no picture, the label no text and the arrow no size until they are set from
 * outside.
 */
#include "square/SquareHeaderView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

const QString SquareHeaderView::kReuseIdentifier = QStringLiteral("headerIdentifier");

SquareHeaderView::SquareHeaderView(const QRectF &frame, QWidget *parent) : platform::View(frame, parent)
{
    setBackgroundColor(Qt::white);
    m_imageView = new platform::ImageView(QRectF(10, 12, 4, 14));
    m_imageView->setBackgroundColor(platform::Color::clear());
    addSubview(m_imageView);
    m_headerLabel = new platform::Label(QRectF(15, 5, 160, 18));
    m_headerLabel->setBackgroundColor(platform::Color::clear());
    m_headerLabel->setTextColor(Qt::black);
    m_headerLabel->setFont(platform::Font::system(14));
    addSubview(m_headerLabel);
    // The position does not follow the header's frame: the button ends at 270 + 39 = 309, so a
    // narrower header has no room for it.
    m_nextButton = new platform::Button(QRectF(270, 5, 39, 18));
    m_nextButton->setTitle(QStringLiteral("更多"));
    m_nextButton->setTitleColor(Qt::black);
    m_nextButton->setTitleFont(platform::Font::system(15));
    m_nextButton->setImage(platform::Image::named(QStringLiteral(".png")));
    addSubview(m_nextButton);
    // The empty rectangle keeps the arrow out of sight until a grid gives it a frame.
    m_arrowImage = new platform::ImageView(QRectF());
    m_arrowImage->setImage(platform::Image::named(QStringLiteral("iv_navagation_scroll_right")));
    m_arrowImage->setBackgroundColor(platform::Color::clear());
    addSubview(m_arrowImage);
}
