/*
 * Shows one navigation item at a time, with its title painted and its title view and side buttons
 * placed as subviews. showItem stores the item and follows its changed signal; each change leads
 * to refresh, which clears the old views through detachShown, makes or borrows new ones and lays
 * them out. m_ownViews lists the buttons made here, which the bar deletes, as opposed to views
 * borrowed from the item, which it only removes.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasure.h"

#include <QPainter>

namespace platform {

namespace {
constexpr qreal kSideMargin = 5;
constexpr qreal kItemHeight = 44;
} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : View(parent)
    , m_titleFont(Font::boldSystem(17))
{
}

qreal NavigationBar::preferredHeight() const
{
    return Application::shared().statusBarHeight() + kBarHeight;
}

void NavigationBar::setBackgroundImage(const Image &image)
{
    m_background = image;
    update();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    update();
}

void NavigationBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    // Buttons get their colour when they are made, so a new tint needs them rebuilt, not just
    // repainted.
    refresh();
}

void NavigationBar::setShowsShadow(bool shows)
{
    m_shadow = shows;
    update();
}

void NavigationBar::showItem(NavigationItem *item, const QString &backTitle, std::function<void()> back)
{
    // Without this, changes to the previous item would still refresh the bar.
    if (m_itemConnection)
        disconnect(m_itemConnection);
    m_item = item;
    m_backTitle = backTitle;
    m_back = std::move(back);
    if (item)
        m_itemConnection = connect(item, &NavigationItem::changed, this, [this] { refresh(); });
    refresh();
}

QString NavigationBar::shownTitle() const
{
    return m_item ? m_item->title() : QString();
}

void NavigationBar::detachShown()
{
    // Title views and custom item views belong to their items; give them back.
    for (const QPointer<View> &view : {m_titleView, m_leftView, m_rightView}) {
        if (view && !m_ownViews.contains(view))
            view->removeFromSuperview();
    }
    // A button that is already gone leaves a null pointer here, and deleting null does nothing.
    for (const QPointer<View> &own : std::as_const(m_ownViews))
        delete own.data();
    m_ownViews.clear();
    m_titleView = m_leftView = m_rightView = nullptr;
    m_backButton = nullptr;
}

View *NavigationBar::viewForItem(BarButtonItem *item)
{
    if (!item)
        return nullptr;
    // A custom view is not added to m_ownViews, so detachShown removes it without deleting it.
    if (View *custom = item->customView())
        return custom;
    auto *button = new Button(Button::Type::System);
    button->setTitle(item->title());
    button->setTitleColor(m_tint);
    button->setImage(item->image());
    button->setEnabled(item->isEnabled());
    const QSizeF fitted = button->sizeThatFits({});
    // At least 44 wide: a fitted width of 30 becomes 44, while 58 stays 58.
    button->setFrame(QRectF(0, 0, qMax<qreal>(44, fitted.width()), kItemHeight));
    // The item may be destroyed before the button, and a tap then does nothing.
    QPointer<BarButtonItem> guard(item);
    button->addTarget(Control::Event::TouchUpInside, [guard](Control *) {
        if (guard)
            guard->trigger();
    });
    m_ownViews.append(button);
    return button;
}

void NavigationBar::refresh()
{
    // Runs first, while the members still point to the old views; afterwards they would be
    // overwritten and the old views left in the bar.
    detachShown();
    if (!m_item) {
        update();
        return;
    }
    if (View *titleView = m_item->titleView())
        m_titleView = titleView;
    m_leftView = viewForItem(m_item->leftBarButtonItem());
    // A left item takes the place of the back button, which also needs a back title and an item
    // that does not hide it.
    if (!m_leftView && !m_backTitle.isEmpty() && !m_item->hidesBackButton()) {
        auto *back = new Button(Button::Type::System);
        back->setTitle(QStringLiteral("‹ ") + m_backTitle);
        back->setTitleColor(m_titleColor);
        back->setTitleFont(Font::system(16));
        const QSizeF fitted = back->sizeThatFits({});
        // The width is held between 60 and 110: 40 becomes 60, 85 stays and 150 becomes 110.
        back->setFrame(QRectF(0, 0, qMin<qreal>(110, qMax<qreal>(60, fitted.width())), kItemHeight));
        back->addTarget(Control::Event::TouchUpInside, [this](Control *) {
            if (m_back)
                m_back();
        });
        m_ownViews.append(back);
        m_backButton = back;
        m_leftView = back;
    }
    m_rightView = viewForItem(m_item->rightBarButtonItem());
    for (View *view : {m_titleView.data(), m_leftView.data(), m_rightView.data()}) {
        if (view)
            addSubview(view);
    }
    layoutSubviews();
    update();
}

void NavigationBar::layoutSubviews()
{
    // Content sits in the lowest kBarHeight of the bar, which leaves the status bar's strip free.
    // With a height of 64 and a kBarHeight of 44, top is 20 and a 30-high view starts at 27.
    const qreal top = height() - kBarHeight;
    const qreal w = width();
    if (m_leftView) {
        const QSizeF s = m_leftView->size();
        m_leftView->setFrame(QRectF(kSideMargin, top + (kBarHeight - s.height()) / 2, s.width(), s.height()));
    }
    if (m_rightView) {
        const QSizeF s = m_rightView->size();
        m_rightView->setFrame(QRectF(w - kSideMargin - s.width(), top + (kBarHeight - s.height()) / 2, s.width(), s.height()));
    }
    if (m_titleView) {
        const QSizeF s = m_titleView->size();
        // Centred on the whole bar, whatever the widths of the side views.
        m_titleView->setFrame(QRectF((w - s.width()) / 2, top + (kBarHeight - s.height()) / 2, s.width(), s.height()));
    }
}

void NavigationBar::drawContent(QPainter &painter)
{
    const QRectF box = bounds();
    if (!m_background.isNull())
        m_background.draw(painter, box);
    else
        painter.fillRect(box, m_barTint);
    if (m_shadow) {
        painter.setPen(QColor(0, 0, 0, 60));
        // Half a unit above the edge, so that a line one unit wide stays inside the bar.
        painter.drawLine(QPointF(0, box.bottom() - 0.5), QPointF(box.right(), box.bottom() - 0.5));
    }
    // A title view replaces the painted title.
    if (m_item && !m_titleView && !m_item->title().isEmpty()) {
        const qreal top = box.height() - kBarHeight;
        painter.setPen(m_titleColor);
        // Keeps 70 free on each side for the buttons: a 320-wide bar leaves the title 180, from 70
        // to 250.
        const QRectF titleBox(70, top, box.width() - 140, kBarHeight);
        m_titleLayout.setText(m_item->title());
        m_titleLayout.setFont(m_titleFont);
        m_titleLayout.setWidth(titleBox.width());
        m_titleLayout.setWrap(TextLayout::Wrap::None);
        m_titleLayout.draw(painter, titleBox, Qt::AlignCenter);
    }
}

} // namespace platform
