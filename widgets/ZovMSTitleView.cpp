/*
 * Builds a row of title buttons and moves one shared indicator view beneath them. loadData() makes
 * the buttons in addTitle(), positions them in a second pass, then selects the first. Taps and
 * selectTitleAtIndex() meet in chooseIndex(), which changes the selection and tells the delegate;
 * setIndicatorSelectIndex() and setCurrentSelectedIndex() change it silently.
 * willSelectTitleFromIndex() moves only the indicator and leaves the selected index alone.
 */
#include "widgets/ZovMSTitleView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kStartX = 20;
constexpr double kIndicatorHeight = 3;
constexpr double kButtonPadding = 4;

} // namespace

ZovMSTitleView::ZovMSTitleView(const QRectF &frame, QWidget *parent)
    : ScrollView(frame, parent)
{
    setUp();
}

void ZovMSTitleView::setUp()
{
    m_currentStartX = kStartX;
    setScrollEnabled(true);
    setCurrentSelectedIndex(-1);
}

platform::View *ZovMSTitleView::indicateView()
{
    // Made on first use, and again if the old one was destroyed, since the QPointer is then null.
    if (!m_indicator) {
        m_indicator = new platform::View(getIndicatorViewFrameAtIndex(0));
        m_indicator->setBackgroundColor(platform::Color::rgb(70, 171, 29, 0.8));
        m_indicator->setUserInteractionEnabled(false);
    }
    return m_indicator;
}

void ZovMSTitleView::loadData()
{
    removeAllTitle();
    // removeAllTitle() has just taken the indicator out along with the buttons, so it is put back
    // on each load.
    addSubview(indicateView());
    if (ZovMSTitleViewDataSource *source = m_dataSource.get())
        m_titles = source->titlesForMSTitleView(*this);
    if (!m_titles.isEmpty()) {
        for (int i = 0; i < m_titles.size(); ++i)
            addTitle(m_titles.at(i), i);
        // addTitle() leaves every button at the same x; this pass spreads them out. The bar's own
        // interaction flag picks the layout.
        addSubButtonsInSequenceWithPercentIndicator(userInteractionEnabled());
    }
    // Wide enough for the last title, so every title can be scrolled to.
    const double right = m_buttons.isEmpty() ? 0 : m_buttons.last()->frame().right();
    setContentSize(QSizeF(qMax(right, bounds().width()), 0));
    // The new buttons know nothing of the old selection: start over from the first title.
    m_currentSelectedIndex = -1;
    // The index was just reset to -1, so this passes the check in chooseIndex() and the delegate
    // hears of index 0 on each load.
    selectTitleAtIndex(0);
}

void ZovMSTitleView::removeAllTitle()
{
    // Takes out every subview, including any a caller has added. The indicator survives for reuse;
    // the rest go through deleteLater(), so a button whose tap led here is not destroyed inside
    // its own handler.
    for (platform::View *view : subviews()) {
        view->removeFromSuperview();
        if (view != m_indicator)
            view->deleteLater();
    }
    m_buttons.clear();
    m_currentStartX = kStartX;
}

void ZovMSTitleView::addTitle(const QString &title, int index)
{
    QFont font = platform::Font::system(20);
    QColor normal = Qt::black;
    QColor selected = Qt::black;
    platform::Image normalImage;
    platform::Image selectedImage;
    if (ZovMSTitleViewDataSource *source = m_dataSource.get()) {
        font = source->msTitleViewFontAtIndex(*this, index).value_or(font);
        normal = source->msTitleViewNormalFontColorAtIndex(*this, index).value_or(normal);
        selected = source->msTitleViewSelectedFontColorAtIndex(*this, index).value_or(selected);
        normalImage = source->msTitleViewNormalImageAtIndex(*this, index).value_or(normalImage);
        selectedImage = source->msTitleViewSelectImageAtIndex(*this, index).value_or(selectedImage);
    }
    auto *button = new platform::Button(platform::Button::Type::Custom);
    button->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *c) { titleButtonClick(c); });
    button->setTitle(title);
    button->setTitleColor(normal);
    button->setTitleColor(selected, platform::Control::Selected);
    button->setTitleFont(font);
    // The tag carries the title's index: title 3 gets 10003, and titleButtonClick() subtracts the
    // base again.
    button->setTag(index + kTitleTagBase);
    if (!normalImage.isNull())
        button->setImage(normalImage);
    if (!selectedImage.isNull())
        button->setImage(selectedImage, platform::Control::Selected);
    const QSizeF fitted = button->sizeThatFits(QSizeF());
    button->setFrame(QRectF(m_currentStartX - kButtonPadding, 0, fitted.width() + 2 * kButtonPadding,
                            bounds().height()));
    m_buttons.append(button);
}

void ZovMSTitleView::addSubButtonsInSequenceWithPercentIndicator(bool percentIndicator)
{
    // On a 320-point screen a quarter is 80, so buttons with fitted widths 48, 130 and 60 become
    // 80, 130 and 80 wide, at x 0, 80 and 210.
    const double quarter = platform::Screen::main().bounds().width() / 4;
    double x = 0;
    for (platform::Button *button : std::as_const(m_buttons)) {
        QRectF frame = button->frame();
        if (percentIndicator) {
            // Four titles share a screen's width; a longer title widens its own button so
            // that no two titles overlap.
            frame.setWidth(qMax(quarter, frame.width()));
            frame.moveLeft(x);
            x += frame.width();
        } else {
            // Starts at 20 - 4 = 16. After a button 48 wide the running x is 72, so the next one
            // starts at 68, 4 points past the previous edge.
            frame.moveLeft(m_currentStartX - kButtonPadding);
        }
        button->setFrame(frame);
        addSubview(button);
        m_currentStartX += frame.width() + kButtonPadding;
    }
}

void ZovMSTitleView::setCurrentSelectedIndex(int index)
{
    // Clearing all buttons first keeps at most one selected. An index outside the list, such as
    // -1, leaves none selected but is still stored below.
    for (platform::Button *button : std::as_const(m_buttons))
        button->setSelected(false);
    if (index >= 0 && index < m_buttons.size()) {
        platform::View *indicator = indicateView();
        indicator->setFrame(getIndicatorViewFrameAtIndex(index));
        indicator->setCornerRadius(frame().height() / 12);
        indicator->setClipsToBounds(true);
        platform::Button *button = m_buttons.at(index);
        button->setSelected(true);
        const QRectF b = button->frame();
        // The extra 10 points on either side bring a little of the neighbouring titles into view.
        scrollRectToVisible(QRectF(b.x() - 10, b.y(), b.width() + 20, b.height()), true);
    }
    m_currentSelectedIndex = index;
}

QRectF ZovMSTitleView::getIndicatorViewFrameAtIndex(int index) const
{
    const double top = bounds().height() - kIndicatorHeight;
    if (index >= 0 && index < m_buttons.size()) {
        const QRectF b = m_buttons.at(index)->frame();
        return QRectF(b.x(), top, b.width(), kIndicatorHeight);
    }
    // Without a matching button the indicator has zero width, so it has a valid frame before any
    // titles exist.
    return QRectF(kStartX, top, 0, kIndicatorHeight);
}

void ZovMSTitleView::setIndicatorSelectIndex(int index)
{
    platform::Animation::animate(0.15, [this, index] { setCurrentSelectedIndex(index); });
}

void ZovMSTitleView::titleButtonClick(platform::Control *sender)
{
    chooseIndex(sender ? sender->tag() - kTitleTagBase : 0);
}

void ZovMSTitleView::selectTitleAtIndex(int index)
{
    chooseIndex(index);
}

void ZovMSTitleView::chooseIndex(int index)
{
    // Choosing the current title again does nothing, and the delegate is not called.
    if (index == m_currentSelectedIndex)
        return;
    setIndicatorSelectIndex(index);
    if (ZovMSTitleViewDelegate *delegate = m_delegate.get())
        delegate->msTitleViewDidSelectIndex(*this, index);
}

void ZovMSTitleView::willSelectTitleFromIndex(int fromIndex, int toIndex, double percent)
{
    // A drag across several pages arrives as one large fraction. From 1 to 2 at 1.25 becomes from
    // 2 to 3 at 0.25; from 3 to 2 at 1.25 becomes from 2 to 1 at 0.25. Exactly 1 is left as it is
    // and puts the indicator on the target.
    if (percent > 1) {
        const int whole = int(percent);
        percent -= whole;
        if (fromIndex > toIndex) {
            fromIndex -= whole;
            toIndex -= whole;
        } else {
            fromIndex += whole;
            toIndex += whole;
        }
    }
    // The content view can report a target before the first or after the last page; the indicator
    // then stays where it is.
    if (toIndex < 0 || toIndex >= m_titles.size())
        return;
    const QRectF a = getIndicatorViewFrameAtIndex(fromIndex);
    const QRectF b = getIndicatorViewFrameAtIndex(toIndex);
    // Position and width are blended alike. From x 80, width 80 to x 160, width 130, a fraction of
    // 0.25 gives x 100 and width 92.5.
    indicateView()->setFrame(QRectF(a.x() + percent * (b.x() - a.x()), a.y(),
                                    a.width() + percent * (b.width() - a.width()), a.height()));
}
