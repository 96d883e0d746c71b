/*
 * Builds a picture card in one pass from the measurements a derived cell passes in; colours, most
 * fonts and the stacking are the same for each card. Views added later lie on top, so the order of
 * the addSubview calls decides what is seen and what receives a tap.
 */
#include "square/SquareCardCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace {

const QColor kSquareCardGreen = platform::Color::rgb(98, 203, 43);

// The button is made without a parent, so the caller has to add it to a view.
CustomButton *squareCardTextButton(const QRectF &frame, const QString &title)
{
    auto *button = new CustomButton(frame);
    button->setTitle(title);
    button->setTitleFont(platform::Font::system(11));
    button->setTitleColor(kSquareCardGreen);
    button->setBorderWidth(0.5);
    button->setBorderColor(kSquareCardGreen);
    button->setCornerRadius(3);
    return button;
}

} // namespace

// Meant to run once per cell: a second call would stack another set of views over the first and
// point the members at the new ones.
void SquareCardCell::buildCard(const Geometry &g)
{
    // The size must be set before the background is made, because that takes its frame from
    // bounds().
    setFrame(QRectF(QPointF(0, 0), g.size));
    platform::View *content = contentView();
    const QRectF picture(0, 0, g.size.width(), g.pictureHeight);
    // The band ends flush with the picture: with a height of 130 and a band of 24 it covers y 106
    // to 130.
    const QRectF band(0, g.pictureHeight - g.bandHeight, g.size.width(), g.bandHeight);

    m_backImage = new platform::ImageView(bounds());
    m_backImage->setBackgroundColor(Qt::white);
    m_backImage->setCornerRadius(4);
    m_backImage->setBorderWidth(0.5);
    m_backImage->setBorderColor(platform::Color::rgb(222, 232, 214));
    content->addSubview(m_backImage);

    m_imageView1 = new platform::ImageView(picture);
    m_imageView1->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_imageView1->setClipsToBounds(true);
    m_imageView1->setBackgroundColor(platform::Color::rgb(232, 240, 226));
    content->addSubview(m_imageView1);

    m_titleBackImage = new platform::ImageView(band);
    m_titleBackImage->setBackgroundColor(platform::Color::white(0, 0.45));
    content->addSubview(m_titleBackImage);

    m_titleLabel = new platform::Label(band.adjusted(6, 0, -6, 0));
    m_titleLabel->setFont(platform::Font::system(11));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleLabel->setBackgroundColor(platform::Color::clear());
    content->addSubview(m_titleLabel);

    m_contentLabel = new platform::Label(g.contentRect);
    m_contentLabel->setFont(platform::Font::system(g.contentFontSize));
    m_contentLabel->setTextColor(platform::Color::rgb(51, 51, 51));
    m_contentLabel->setBackgroundColor(platform::Color::clear());
    content->addSubview(m_contentLabel);

    // Transparent: a tap on the picture is the card's main action.
    m_imageButton = new CustomButton(picture);
    // Added after the picture, band and caption, so it covers them and gets their taps.
    content->addSubview(m_imageButton);

    m_collectButton = squareCardTextButton(g.collectRect, QStringLiteral("收藏"));
    content->addSubview(m_collectButton);
    m_downloadButton = squareCardTextButton(g.downloadRect, QStringLiteral("下载"));
    content->addSubview(m_downloadButton);
}
