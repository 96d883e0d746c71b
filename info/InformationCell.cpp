/*
 * Lays out one article as a card in a list row: title, date, picture, the start of the text and a
 * line inviting to read it all. The constructor creates the fixed views once, and setArticle then
 * fills in the changing ones for whichever article the row shows. Positions are absolute, and the
 * card's background ends at 10 + 382 = 392 points, so the list has to give the row at least that
 * height.
 */
#include "info/InformationCell.h"

#include "info/InformationArticle.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QUrl>

const QString InformationCell::kIdentifier = QStringLiteral("InformationCellIdentifier");

namespace {

// Makes a label and adds it to the parent at once, so the order of calls is also the stacking
// order. The clear background lets the card's picture show through.
platform::Label *informationCellLabel(platform::View *parent, const QRectF &frame, const QFont &font,
                                      const QColor &colour)
{
    auto *label = new platform::Label(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(Qt::transparent);
    parent->addSubview(label);
    return label;
}

} // namespace

InformationCell::InformationCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    platform::View *content = contentView();
    // Added first, so it lies behind everything else.
    content->addSubview(new platform::ImageView(QRectF(7, 10, 307, 382),
                                                platform::Image::named(QStringLiteral("anquanzixun_bg.png"))));
    m_titleLabel = informationCellLabel(content, QRectF(27, 30, 265, 21), platform::Font::system(18), QColor(70, 163, 16));
    m_timeLabel = informationCellLabel(content, QRectF(30, 54, 265, 21), platform::Font::system(14), platform::Color::lightGray());
    content->addSubview(new platform::ImageView(QRectF(29, 78, 263, 166),
                                                platform::Image::named(QStringLiteral("safe_message_bg.png"))));
    // Added after the frame picture and lying inside it: the frame spans 29 to 292 across, this
    // view 32 to 289.
    m_imageView = new platform::ImageView(QRectF(32, 79, 257, 160));
    content->addSubview(m_imageView);
    m_contentLabel = informationCellLabel(content, QRectF(32, 248, 257, 81), platform::Font::system(15), platform::Color::gray());
    // Longer texts are cut here; the label shows four lines at most.
    m_contentLabel->setNumberOfLines(4);
    auto *separator = new platform::View(QRectF(12, 336, 294, 1));
    separator->setBackgroundColor(platform::Color::lightGray());
    content->addSubview(separator);
    auto *more = informationCellLabel(content, QRectF(30, 349, 77, 21), platform::Font::system(18), Qt::black);
    more->setText(QStringLiteral("查看全文"));
    content->addSubview(new platform::ImageView(QRectF(271, 348, 21, 24),
                                                platform::Image::named(QStringLiteral("right_arrow.png"))));
    setBackgroundColor(Qt::white);
}

// Sets all four changing views on each call, with empty values too, because a reused cell still
// holds the previous article.
void InformationCell::setArticle(const QVariantMap &dict)
{
    const InformationArticle article(dict);
    m_titleLabel->setText(article.title());
    m_timeLabel->setText(article.date());
    m_contentLabel->setText(article.content());
    const QString picture = article.pictureUrl();
    if (picture.isEmpty()) {
        // Forgets a download still on its way for the article this row showed before.
        platform::ImageLoader::shared().cancel(m_imageView);
        // Without this the row would go on showing the picture of the article before it.
        m_imageView->setImage(platform::Image());
    } else {
        platform::ImageLoader::shared().setImage(m_imageView, QUrl(picture));
    }
}
