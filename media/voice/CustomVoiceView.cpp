/*
 * Assembles a voice clip's view from a bubble image, a small white length label and a play icon,
 * all transparent and with empty frames until a cell places them.
 */
#include "media/voice/CustomVoiceView.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

CustomVoiceView::CustomVoiceView(QWidget *parent) : CustomVoiceView(QRectF(), parent)
{
}

CustomVoiceView::CustomVoiceView(const QRectF &frame, QWidget *parent)
    : platform::View(frame, parent)
    , m_backImage(new platform::ImageView(QRectF()))
    , m_timeLabel(new platform::Label(QRectF()))
    , m_playImage(new platform::ImageView(QRectF()))
{
    m_backImage->setBackgroundColor(Qt::transparent);
    m_timeLabel->setBackgroundColor(Qt::transparent);
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(platform::Font::system(12));
    m_playImage->setBackgroundColor(Qt::transparent);
    // Added first, so the label and the icon stack above the bubble.
    addSubview(m_backImage);
    addSubview(m_timeLabel);
    addSubview(m_playImage);
}
