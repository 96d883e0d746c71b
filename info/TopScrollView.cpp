#include "info/TopScrollView.h"

#include "info/CookbookWeekday.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <QPointer>

namespace {

constexpr qreal topScrollIndicatorY = 38;
constexpr qreal topScrollIndicatorHeight = 4;
constexpr double topScrollSlideSeconds = 0.25;
// Past this distance from the strip's left edge a tapped tab is brought back to 211.
constexpr qreal topScrollFarRight = 256;
constexpr qreal topScrollFarRightTarget = 211;
constexpr qreal topScrollNearLeft = 5;

QColor topScrollSelectedColor()
{
    return platform::Color::rgb(70, 163, 16);
}

} // namespace

TopScrollView::TopScrollView(const QRectF &frame, QWidget *parent)
    : ScrollView(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    setPagingEnabled(false);
    m_nameArray = CookbookWeekday::names();
    setContentSize(QSizeF(m_nameArray.size() * kTabWidth, kHeight));
    m_userSelectedChannelID = CookbookWeekday::kFirstTabTag + CookbookWeekday::todayIndex();
    m_scrollViewSelectedChannelID = m_userSelectedChannelID;
    initWithNameButtons();
}

void TopScrollView::initWithNameButtons()
{
    const int today = m_userSelectedChannelID - CookbookWeekday::kFirstTabTag;
    addSubview(new platform::ImageView(QRectF(0, 0, m_nameArray.size() * kTabWidth, kHeight),
                                       platform::Image::named(QStringLiteral("segment_bg7.png"))));

    m_shadowImageView = new platform::ImageView(
        QRectF(today * kTabWidth, topScrollIndicatorY, kTabWidth, topScrollIndicatorHeight));
    m_shadowImageView->setBackgroundColor(topScrollSelectedColor());
    addSubview(m_shadowImageView);

    const QPointer<TopScrollView> strip(this);
    for (int i = 0; i < m_nameArray.size(); ++i) {
        auto *button = new platform::Button(QRectF(i * kTabWidth, 9, kTabWidth, 30));
        button->setTag(CookbookWeekday::kFirstTabTag + i);
        button->setSelected(i == today);
        button->setTitle(m_nameArray.at(i));
        button->setTitleFont(platform::Font::system(16));
        button->setTitleColor(Qt::gray);
        button->setTitleColor(topScrollSelectedColor(), platform::Control::Selected);
        button->addTarget(platform::Control::Event::TouchUpInside, [strip](platform::Control *sender) {
            if (strip)
                strip->selectNameButton(qobject_cast<platform::Button *>(sender));
        });
        addSubview(button);
        m_buttons.append(button);
    }
}

platform::Button *TopScrollView::buttonWithTag(int tag) const
{
    const int index = tag - CookbookWeekday::kFirstTabTag;
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QRectF TopScrollView::indicatorFrame(const platform::Button *button) const
{
    return QRectF(button->frame().x(), topScrollIndicatorY, kTabWidth, topScrollIndicatorHeight);
}

void TopScrollView::selectNameButton(platform::Button *button)
{
    if (!button)
        return;
    adjustScrollViewContentX(button);
    if (button->tag() != m_userSelectedChannelID) {
        if (platform::Button *previous = buttonWithTag(m_userSelectedChannelID))
            previous->setSelected(false);
        m_userSelectedChannelID = button->tag();
    }
    if (button->isSelected())
        return;
    button->setSelected(true);
    slideIndicatorTo(button, [](TopScrollView &strip, platform::Button &tapped) {
        strip.m_scrollViewSelectedChannelID = tapped.tag();
        if (TopScrollViewDelegate *delegate = strip.tsDelegate())
            delegate->topScrollButtonPressAtIndex(tapped.tag() - CookbookWeekday::kFirstTabTag);
    });
}

void TopScrollView::adjustScrollViewContentX(platform::Button *button)
{
    const int index = button->tag() - CookbookWeekday::kFirstTabTag;
    // Offsets go in as computed; the strip's own edges do not limit them.
    if (button->frame().x() - contentOffset().x() > topScrollFarRight)
        setContentOffset(QPointF(index * kTabWidth - topScrollFarRightTarget, 0), true);
    if (button->frame().x() - contentOffset().x() < topScrollNearLeft)
        setContentOffset(QPointF(index * kTabWidth, 0), true);
}

void TopScrollView::setButtonUnSelect()
{
    if (platform::Button *button = buttonWithTag(m_scrollViewSelectedChannelID))
        button->setSelected(false);
}

void TopScrollView::setButtonSelect()
{
    platform::Button *button = buttonWithTag(m_scrollViewSelectedChannelID);
    if (!button)
        return;
    slideIndicatorTo(button, [](TopScrollView &strip, platform::Button &chosen) {
        if (chosen.isSelected())
            return;
        chosen.setSelected(true);
        strip.m_userSelectedChannelID = chosen.tag();
    });
}

void TopScrollView::slideIndicatorTo(platform::Button *button,
                                     std::function<void(TopScrollView &, platform::Button &)> arrived)
{
    const QPointer<TopScrollView> strip(this);
    const QPointer<platform::Button> target(button);
    const QRectF frame = indicatorFrame(button);
    platform::Animation::animate(
        topScrollSlideSeconds, [this, frame] { m_shadowImageView->setFrame(frame); },
        [strip, target, arrived = std::move(arrived)](bool) {
            if (strip && target)
                arrived(*strip, *target);
        });
}
