/*
 * Lays out a settings row and paints its card itself instead of using a background colour. The
 * first and last flags are plain state that drawContent() passes to the card drawing shared with
 * ClassifyCell. Whatever changes the card's shape, be it a flag or a new layout, therefore has to
 * ask for a repaint.
 */
#include "info/MoreCell.h"

#include "info/SelectedBgView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/ClassifyCell.h"

const QString MoreCell::kIdentifier = QStringLiteral("MoreCell");

MoreCell::MoreCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : BaseCell(style, reuseIdentifier, parent)
    , m_descriptionLbl(new platform::Label(QRectF(20, 8, 200, 30)))
    , m_descriptionDetailLbl(new platform::Label(QRectF(70, 8, 200, 30)))
    , m_enterIv(new platform::ImageView(QRectF(275, 15, 10, 15), platform::Image::named(QStringLiteral("enter.png"))))
{
    setBackgroundColor(Qt::transparent);
    m_descriptionLbl->setFont(platform::Font::system(15));
    m_descriptionDetailLbl->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_descriptionDetailLbl->setTextColor(platform::Color::white(0.1, 0.6));
    contentView()->addSubview(m_descriptionLbl);
    contentView()->addSubview(m_descriptionDetailLbl);
    contentView()->addSubview(m_enterIv);
}

void MoreCell::setIsFirstCell(bool first)
{
    m_first = first;
    update();
}

void MoreCell::setIsLastCell(bool last)
{
    m_last = last;
    update();
}

// Keeps the view in a QPointer, so the getter gives null once the view has been deleted.
void MoreCell::setSelectedBgView(SelectedBgView *view)
{
    m_selectedBg = view;
    setSelectedBackgroundView(view);
}

void MoreCell::layoutSubviews()
{
    // The card is drawn to the row's bounds, so a new size needs a new drawing.
    BaseCell::layoutSubviews();
    update();
}

void MoreCell::drawContent(QPainter &painter)
{
    // The card replaces the plain row's background.
    ClassifyCell::drawCard(painter, bounds().size(), m_first, m_last);
}
