/*
 * Lays out a fixed header row in its constructor: a white card, three thin edges around it, then
 * the horn, the title and the button on top. The edges take their frames from the card's, while
 * the horn, title and button have fixed coordinates.
 */
#include "notices/SecondHeaderCell.h"

#include "notices/SecondCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

SecondHeaderCell::SecondHeaderCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    // The card keeps 10 points free at each side: a screen 320 wide gives a card 300 wide, from y
    // 5 to 45.
    const QRectF back(10, 5, platform::Screen::main().bounds().width() - 20, 40);
    m_backImage = new platform::View(back);
    m_backImage->setBackgroundColor(Qt::white);
    addSubview(m_backImage);
    // Edges lie just outside the card, so they do not cover its white area.
    const auto edge = [this](const QRectF &frame) {
        auto *line = new platform::ImageView(frame);
        line->setBackgroundColor(SecondCell::paleGreen());
        addSubview(line);
        return line;
    };
    // The top edge is 2 wider than the card to close both corners over the side edges: for a card
    // at x 10 and 300 wide it starts at x 9 and is 302 wide.
    m_topLine = edge(QRectF(back.x() - 1, back.y() - 1, back.width() + 2, 1));
    m_leftLine = edge(QRectF(back.x() - 1, back.y(), 1, back.height()));
    m_rightLine = edge(QRectF(back.x() + back.width(), back.y(), 1, back.height()));

    m_voiceImage = new platform::ImageView(QRectF(20, 5, 33, 37), platform::Image::named(QStringLiteral("horn.png")));
    m_voiceImage->setBackgroundColor(platform::Color::clear());
    addSubview(m_voiceImage);

    m_hintLabel = new platform::Label(QRectF(60, 10, 100, 30));
    m_hintLabel->setBackgroundColor(platform::Color::clear());
    m_hintLabel->setTextColor(SecondCell::green());
    m_hintLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hintLabel->setFont(platform::Font::boldSystem(24));
    m_hintLabel->setText(QStringLiteral("通知公告"));
    addSubview(m_hintLabel);

    // The button spans x 224 to 311 on a screen of whatever width.
    m_publishNoticeButton = new platform::Button(QRectF(224, 0, 87, 36));
    m_publishNoticeButton->setBackgroundColor(platform::Color::clear());
    m_publishNoticeButton->setTitle(QStringLiteral("  发布通知"));
    m_publishNoticeButton->setTitleColor(Qt::white);
    m_publishNoticeButton->setTitleFont(platform::Font::boldSystem(18));
    m_publishNoticeButton->setBackgroundImage(platform::Image::named(QStringLiteral("orange_bg.png")));
    addSubview(m_publishNoticeButton);
}
