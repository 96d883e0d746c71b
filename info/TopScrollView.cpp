/*
 * Shows a scrolling strip of equally wide tab buttons with a bar that slides under the chosen one.
 * A tab's tag is the first tag plus its index, and two selected ids are kept as tags. A tap moves
 * the user id at once and the scroll id when the bar arrives, just before the delegate is told.
 * setButtonUnSelect and setButtonSelect work from the scroll id instead, and do not call the
 * delegate.
 */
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
    : TopScrollView(frame,
                    Channels{CookbookWeekday::names(), kTabWidth, kHeight, CookbookWeekday::kFirstTabTag,
                             CookbookWeekday::todayIndex(), QStringLiteral("segment_bg7.png")},
                    parent)
{
}

TopScrollView::TopScrollView(const QRectF &frame, const Channels &channels, QWidget *parent)
    : ScrollView(frame, parent)
    , m_nameArray(channels.names)
    , m_tabWidth(channels.tabWidth)
    , m_height(channels.height)
    , m_firstTag(channels.firstTag)
{
    setBackgroundColor(Qt::transparent);
    setPagingEnabled(false);
    setContentSize(QSizeF(m_nameArray.size() * m_tabWidth, m_height));
    // Both ids must be set before the buttons are made, because initWithNameButtons works out the
    // selected tab from the user id. A first tag of 100 and index 2 give 102.
    m_userSelectedChannelID = m_firstTag + channels.selectedIndex;
    m_scrollViewSelectedChannelID = m_userSelectedChannelID;
    initWithNameButtons(channels.backgroundImage);
}

void TopScrollView::initWithNameButtons(const QString &backgroundImage)
{
    const int today = m_userSelectedChannelID - m_firstTag;
    addSubview(new platform::ImageView(QRectF(0, 0, m_nameArray.size() * m_tabWidth, m_height),
                                       platform::Image::named(backgroundImage)));

    m_shadowImageView = new platform::ImageView(
        QRectF(today * m_tabWidth, topScrollIndicatorY, m_tabWidth, topScrollIndicatorHeight));
    m_shadowImageView->setBackgroundColor(topScrollSelectedColor());
    addSubview(m_shadowImageView);

    const QPointer<TopScrollView> strip(this);
    for (int i = 0; i < m_nameArray.size(); ++i) {
        // Buttons span 9 to 39 and the bar 38 to 42, so they overlap by one unit. The bar was
        // added earlier and lies beneath the buttons.
        auto *button = new platform::Button(QRectF(i * m_tabWidth, 9, m_tabWidth, 30));
        button->setTag(m_firstTag + i);
        button->setSelected(i == today);
        button->setTitle(m_nameArray.at(i));
        button->setTitleFont(platform::Font::system(16));
        button->setTitleColor(platform::Color::gray());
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
    // Tags outside the strip give null instead of a wrong button, so callers check the result.
    const int index = tag - m_firstTag;
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QRectF TopScrollView::indicatorFrame(const platform::Button *button) const
{
    return QRectF(button->frame().x(), topScrollIndicatorY, m_tabWidth, topScrollIndicatorHeight);
}

void TopScrollView::selectNameButton(platform::Button *button)
{
    if (!button)
        return;
    // Runs before the selected check, so tapping the current tab still scrolls it into view
    // although the delegate hears nothing.
    adjustScrollViewContentX(button);
    if (button->tag() != m_userSelectedChannelID) {
        // The old tab has to be found before the id is overwritten on the way out of this block.
        if (platform::Button *previous = buttonWithTag(m_userSelectedChannelID))
            previous->setSelected(false);
        m_userSelectedChannelID = button->tag();
    }
    if (button->isSelected())
        return;
    button->setSelected(true);
    slideIndicatorTo(button, [](TopScrollView &strip, platform::Button &tapped) {
        // Updated before the delegate call, so a delegate that asks the strip sees the new tab.
        // Tag 103 with first tag 100 is reported as index 3.
        strip.m_scrollViewSelectedChannelID = tapped.tag();
        if (TopScrollViewDelegate *delegate = strip.tsDelegate())
            delegate->topScrollButtonPressAtIndex(tapped.tag() - strip.m_firstTag);
    });
}

void TopScrollView::adjustScrollViewContentX(platform::Button *button)
{
    // With tabs 64 wide and no offset, tab 5 starts at 320, past 256, so the offset becomes 320 -
    // 211 = 109 and the tab sits 211 from the left. At offset 100, tab 1 starts at -36, below 5,
    // so the offset becomes 64 and the tab meets the left edge.
    const int index = button->tag() - m_firstTag;
    // Offsets go in as computed; the strip's own edges do not limit them.
    if (button->frame().x() - contentOffset().x() > topScrollFarRight)
        setContentOffset(QPointF(index * m_tabWidth - topScrollFarRightTarget, 0), true);
    if (button->frame().x() - contentOffset().x() < topScrollNearLeft)
        setContentOffset(QPointF(index * m_tabWidth, 0), true);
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
    // The tab is marked only once the bar arrives, and the user id follows then, so the next tap
    // knows which tab to clear.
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
    // The slide takes time, and the strip or the button may be destroyed before it ends; the
    // completion then does nothing. It also ignores its flag, so an interrupted slide is treated
    // like a finished one.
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
