/*
 * Builds, lays out and animates a modal box of texts and buttons. Titles gather first; the first
 * show() turns them into child views, presents the alert and fades it in. Layout then stacks texts
 * and buttons from the top down and derives the box height from where the stack ends. Taps go
 * through the base class, which calls back into the report methods and animateOut(). Button
 * titles, buttons and separators share one index, which is also the index reported to the owner.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"


#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr qreal kBoxWidth = 270;
constexpr qreal kPadding = 16;
constexpr qreal kButtonHeight = 44;
// The space above the texts and below them, and between the title and the message.
constexpr qreal kAlertTextInset = 20;
constexpr qreal kAlertTextGap = 6;
constexpr double kFadeSeconds = 0.2;

QColor separatorColor() { return Color::white(0.8); }

} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : ChoiceView(QStringLiteral("alert"), TextBound::cut(title))
    , m_message(TextBound::cut(message))
{
    setDelegate(delegate);
    // Only a null title leaves the cancel button out; an empty but non-null one still takes index
    // 0 and shifts the others up by one.
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = 0;
        m_buttonTitles << cancelButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
}

// The label exists only once build() has run; before that the text waits in m_title and build()
// picks it up. A new text can change the box height, hence the new layout.
void AlertView::setTitle(const QString &title)
{
    m_title = TextBound::cut(title);
    if (m_titleLabel)
        m_titleLabel->setText(m_title);
    setNeedsLayout();
}

void AlertView::setMessage(const QString &message)
{
    m_message = TextBound::cut(message);
    if (m_messageLabel)
        m_messageLabel->setText(m_message);
    setNeedsLayout();
}

// Call this before the first show(): build() makes the buttons from the titles, and it runs only
// once.
int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttonTitles << title;
    return int(m_buttonTitles.size()) - 1;
}

int AlertView::firstOtherButtonIndex() const
{
    // A cancel button and one other give 1; a cancel button alone gives -1, since index 1 is then
    // past the end.
    const int first = m_cancelIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

QList<AlertView *> AlertView::visibleAlerts()
{
    return visible<AlertView>();
}

// Runs once, from the first show(). Frames are left to layoutSubviews(), because text heights
// depend on the screen's height.
void AlertView::build()
{
    setBackgroundColor(QColor(0, 0, 0, 102));
    m_box = new View();
    m_box->setBackgroundColor(Color::white(0.97));
    m_box->setCornerRadius(7);
    m_box->setClipsToBounds(true);
    addSubview(m_box);

    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::boldSystem(17));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(m_title);
    m_box->addSubview(m_titleLabel);

    m_messageLabel = new Label();
    m_messageLabel->setFont(Font::system(14));
    m_messageLabel->setTextAlignment(Qt::AlignHCenter);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setText(m_message);
    m_box->addSubview(m_messageLabel);

    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new Button(Button::Type::Custom);
        button->setTitle(m_buttonTitles.at(i));
        button->setTitleColor(Color::tint());
        button->setTitleColor(Color::tint(0.4), Control::Highlighted);
        button->setTitleFont(i == m_cancelIndex ? Font::boldSystem(17) : Font::system(17));
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        // The index is captured by value, so a button reports its place in the titles even where
        // it stands elsewhere on screen, as cancel does in a column.
        button->addTarget(Control::Event::TouchUpInside, [this, i](Control *) { clickButtonAtIndex(i); });
        m_box->addSubview(button);
        m_buttons << button;
        // Hairlines above each button and between the two buttons of a row.
        auto *line = new View();
        line->setBackgroundColor(separatorColor());
        line->setUserInteractionEnabled(false);
        m_box->addSubview(line);
        m_separators << line;
    }
}

// Needs m_boxHeight to be current. The origin is rounded to whole units: on a screen 375 wide,
// 52.5 becomes 53.
QRectF AlertView::boxRect() const
{
    QRectF box(0, 0, kBoxWidth, m_boxHeight);
    box.moveCenter(bounds().center());
    return QRectF(std::round(box.x()), std::round(box.y()), box.width(), box.height());
}

void AlertView::layoutSubviews()
{
    // A layout can come before build() has made any views.
    if (!m_box)
        return;
    const qreal textWidth = kBoxWidth - 2 * kPadding;
    const bool hasTitle = !m_title.isEmpty();
    const bool hasMessage = !m_message.isEmpty();
    const int count = int(m_buttons.size());
    const qreal buttonsHeight = (count == 2 ? 1 : count) * kButtonHeight;
    // Long texts are cut so that the box, its buttons with it, stays on the screen: a title
    // keeps at most half of the room when there is a message too, the message the rest.
    const qreal chrome = 2 * kAlertTextInset + (hasTitle && hasMessage ? kAlertTextGap : 0) + buttonsHeight;
    // A title, a message and two buttons take 40 + 6 + 44 = 90 of the height before any text is
    // placed.
    const qreal room = TextBound::room(bounds().height(), chrome);
    qreal y = kAlertTextInset;
    qreal titleHeight = 0;
    if (hasTitle) {
        titleHeight = m_titleLabel->sizeWithin(textWidth, hasMessage ? room / 2 : room).height();
        m_titleLabel->setFrame(QRectF(kPadding, y, textWidth, titleHeight));
        y += titleHeight;
    }
    m_titleLabel->setHidden(!hasTitle);
    if (hasMessage) {
        if (hasTitle)
            y += kAlertTextGap;
        // A short title leaves its unused half to the message. The floor of 1 keeps the limit
        // positive when the title has used up the room.
        const qreal h = m_messageLabel->sizeWithin(textWidth, std::max<qreal>(1, room - titleHeight)).height();
        m_messageLabel->setFrame(QRectF(kPadding, y, textWidth, h));
        y += h;
    }
    m_messageLabel->setHidden(!hasMessage);
    y += kAlertTextInset;

    // Two buttons share a row; one or three and more stand in a column with cancel last.
    if (count == 2) {
        const qreal half = kBoxWidth / 2;
        m_buttons[0]->setFrame(QRectF(0, y, half, kButtonHeight));
        m_buttons[1]->setFrame(QRectF(half, y, kBoxWidth - half, kButtonHeight));
        y += kButtonHeight;
    } else {
        // With cancel at 0 and two others the column runs 1, 2, 0 from the top. Without a cancel
        // button m_cancelIndex matches no index, so the given order stands.
        QList<int> order;
        for (int i = 0; i < count; ++i) {
            if (i != m_cancelIndex)
                order << i;
        }
        if (m_cancelIndex >= 0 && m_cancelIndex < count)
            order << m_cancelIndex;
        for (int index : order) {
            m_buttons[index]->setFrame(QRectF(0, y, kBoxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    // Must be set before boxRect(), which centres the box by it.
    m_boxHeight = y;
    m_box->setFrame(boxRect());
    for (int i = 0; i < count; ++i) {
        const QRectF f = m_buttons[i]->frame();
        // The right button of a row gets an upright line on its left instead.
        if (count == 2 && i == 1)
            m_separators[i]->setFrame(QRectF(f.left(), f.top(), 0.5, f.height()));
        else
            m_separators[i]->setFrame(QRectF(0, f.top(), kBoxWidth, 0.5));
    }
    // This line overlaps the right button's left edge, so it has to lie above that button to be
    // seen.
    if (count == 2)
        m_separators[1]->raise();
}

// Does nothing while the alert is already up. The views are built before present(), so they are
// there when the window is first laid out.
void AlertView::show()
{
    if (isShowing())
        return;
    if (!m_box)
        build();
    UiTrace::shared().record(QStringLiteral("alert"), m_title, QStringList{m_message} + m_buttonTitles);
    present(QStringLiteral("AlertWindow"));
    // The starting values are set ahead of the block, which then animates from them: scale 1.15 to
    // 1 and alpha 0 to 1. With animations off the block still runs, so the alert ends up at full
    // alpha and normal size.
    m_box->setScale(1.15);
    setAlpha(0);
    Animation::animate(kFadeSeconds, [this] {
        setAlpha(1);
        m_box->setScale(1.0);
    });
}

// The delegate hears first, then the click handler. Either may delete the alert, so the guard is
// checked before m_handler, a member, is touched.
void AlertView::reportClick(int buttonIndex)
{
    QPointer<AlertView> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->alertViewClickedButtonAtIndex(*this, buttonIndex);
    if (self && m_handler)
        m_handler(*this, buttonIndex);
}

// Only the delegate hears of a dismissal; the click handler is for taps alone.
void AlertView::reportDismissal(int buttonIndex)
{
    if (auto *delegate = m_delegate.get())
        delegate->alertViewDidDismiss(*this, buttonIndex);
}

// The completion ignores whether the fade ran to its end, so a fade cut short still calls done. It
// never runs inside this call: with animations off it comes from a zero timer. It holds its own
// copy of done and does not use the alert.
void AlertView::animateOut(const std::function<void()> &done)
{
    Animation::animate(kFadeSeconds, [this] { setAlpha(0); }, [done](bool) { done(); });
}

} // namespace platform
