/*
 * Lays out a fixed-size cell from three parts, a picture, a mark and a name, and adds them to the
 * content view in that order, so the mark lies over the picture.
 */
#include "widgets/HeadGridViewCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The mark spans x 52..74 and y 48..70, so it ends level with the picture's bottom and 2 past its
// right edge.
HeadGridViewCell::HeadGridViewCell(const QRectF &, QWidget *parent)
    : CollectionViewCell(QRectF(0, 0, 80, 90), parent)
    , m_headImage(new platform::ImageView(QRectF(12, 10, 60, 60)))
    , m_confirmButtonImage(new platform::ImageView(QRectF(52, 48, 22, 22)))
    , m_userNameLabel(new platform::Label(QRectF(0, 74, 80, 16)))
{
    m_headImage->setBackgroundColor(Qt::transparent);
    m_headImage->setClipsToBounds(true);
    // Half of the 60-point side, which makes the square a circle; clipping cuts the image to it.
    m_headImage->setCornerRadius(30);
    m_headImage->setBorderWidth(2);
    m_headImage->setBorderColor(platform::Color::rgb(237, 255, 222));

    m_confirmButtonImage->setBackgroundColor(Qt::transparent);

    m_userNameLabel->setBackgroundColor(Qt::transparent);
    m_userNameLabel->setFont(platform::Font::boldSystem(14));
    m_userNameLabel->setTextAlignment(Qt::AlignHCenter);
    m_userNameLabel->setTextColor(Qt::black);

    for (platform::View *part : {static_cast<platform::View *>(m_headImage), static_cast<platform::View *>(m_confirmButtonImage),
                                 static_cast<platform::View *>(m_userNameLabel)}) {
        // Keeps the parts from taking touches meant for the cell.
        part->setUserInteractionEnabled(false);
        contentView()->addSubview(part);
    }
}
