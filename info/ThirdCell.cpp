/*
 * Creates the parts of one table row inside its content view and gives them their colours, fonts
 * and border. Parts are added from back to front, so the order of the blocks decides what covers
 * what.
 */
#include "info/ThirdCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ThirdCell::ThirdCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    platform::View *content = contentView();

    m_backImage = new platform::ImageView(QRectF());
    m_backImage->setBackgroundColor(Qt::white);
    m_backImage->setBorderWidth(1);
    m_backImage->setBorderColor(platform::Color::rgb(237, 255, 222));
    content->addSubview(m_backImage);

    m_dinnerImage = new platform::ImageView(QRectF());
    m_dinnerImage->setBackgroundColor(platform::Color::clear());
    content->addSubview(m_dinnerImage);

    m_dinnerImageTextLabel = new platform::Label(QRectF());
    m_dinnerImageTextLabel->setTextColor(Qt::white);
    m_dinnerImageTextLabel->setFont(platform::Font::system(16));
    content->addSubview(m_dinnerImageTextLabel);

    // Added after both pictures and the caption, so its 0.8 alpha white lies over them wherever
    // they overlap. The name and the text come later and stay unveiled.
    m_whiteView = new platform::View(QRectF());
    m_whiteView->setBackgroundColor(platform::Color::white(1, 0.8));
    content->addSubview(m_whiteView);

    m_nameLabel = new platform::Label(QRectF());
    m_nameLabel->setBackgroundColor(platform::Color::clear());
    m_nameLabel->setFont(platform::Font::boldSystem(24));
    m_nameLabel->setTextColor(Qt::black);
    m_nameLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    content->addSubview(m_nameLabel);
    // Puts the label above the parts added so far; parts added after it still land in front.
    content->bringSubviewToFront(m_nameLabel);

    m_contentLabel = new platform::Label(QRectF());
    m_contentLabel->setBackgroundColor(platform::Color::clear());
    m_contentLabel->setFont(platform::Font::boldSystem(20));
    m_contentLabel->setTextColor(platform::Color::lightGray());
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    content->addSubview(m_contentLabel);
    content->bringSubviewToFront(m_contentLabel);

    // The only picture fixed at construction; the other two image views start without one. It
    // comes last so that the shadow falls over everything else in the row.
    m_shadowImage = new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("bottom_shadow_bg.png")));
    m_shadowImage->setBackgroundColor(platform::Color::clear());
    content->addSubview(m_shadowImage);
    content->bringSubviewToFront(m_shadowImage);
}
