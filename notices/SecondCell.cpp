/*
 * Builds the views of a notice row once, in the constructor, and supplies the two greens that
 * SecondHeaderCell also draws with. Texts and frames are left to whoever takes the views through
 * the accessors.
 */
#include "notices/SecondCell.h"

#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

QColor SecondCell::green()
{
    return platform::Color::rgb(70, 163, 16);
}

QColor SecondCell::paleGreen()
{
    return platform::Color::rgb(237, 255, 222);
}

SecondCell::SecondCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    // The card is added before the other views so that it lies beneath them.
    m_backView = new platform::View;
    m_backView->setBackgroundColor(Qt::white);
    addSubview(m_backView);
    // A line is an image view with no picture, seen only by its background colour.
    const auto line = [this](const QColor &colour) {
        auto *view = new platform::ImageView;
        view->setBackgroundColor(colour);
        addSubview(view);
        return view;
    };
    m_greenLine = line(green());
    m_leftLine = line(paleGreen());
    m_rightLine = line(paleGreen());
    m_voiceView = new CustomVoiceView;
    m_voiceView->setBackgroundColor(platform::Color::clear());
    addSubview(m_voiceView);
    // Both labels are bold and centred vertically; only size, side and colour differ.
    const auto label = [this](qreal size, Qt::Alignment alignment, const QColor &colour) {
        auto *text = new platform::Label;
        text->setBackgroundColor(platform::Color::clear());
        text->setFont(platform::Font::boldSystem(size));
        text->setTextAlignment(alignment | Qt::AlignVCenter);
        text->setTextColor(colour);
        addSubview(text);
        bringSubviewToFront(text);
        return text;
    };
    m_textLabel = label(16, Qt::AlignLeft, platform::Color::gray());
    m_timeLabel = label(12, Qt::AlignRight, platform::Color::lightGray());
    // The shadow is added last and brought to the front, so it lies over the card, the lines and
    // the labels.
    m_shadowImage = new platform::ImageView;
    m_shadowImage->setBackgroundColor(platform::Color::clear());
    addSubview(m_shadowImage);
    bringSubviewToFront(m_shadowImage);
}
