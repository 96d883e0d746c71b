/*
 * Draws a sheet of buttons that slides up from the bottom edge, and reports clicks and dismissal.
 * The constructor only collects titles; the first showInView() builds the views, and
 * layoutSubviews() stacks them and computes the panel height that panelRect() and both slide
 * animations rely on. A button's position in the title list is its index throughout, in layout,
 * clicks and callbacks.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr qreal kSheetMargin = 8;
constexpr qreal kRowHeight = 44;
constexpr qreal kGap = 8;
constexpr double kSheetSlideSeconds = 0.25;

} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : ChoiceView(QStringLiteral("actionsheet"), title)
    , m_delegate(delegate)
{
    // A null title means no such button, whereas an empty but non-null one still adds a button.
    // The order is destructive, others, cancel: "Delete", "A", "B" and "Cancel" get the indices 0
    // to 3.
    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_buttonTitles << destructiveButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles << cancelButtonTitle;
    }
}

int ActionSheet::addButtonWithTitle(const QString &title)
{
    if (m_cancelIndex < 0) {
        m_buttonTitles << title;
        return int(m_buttonTitles.size()) - 1;
    }
    // The new button goes in front of cancel. With cancel at 2, the title lands at 2, which is
    // returned, and cancel moves to 3. Add buttons before the first showInView(), because build()
    // runs once, on the titles present then.
    m_buttonTitles.insert(m_cancelIndex, title);
    return m_cancelIndex++;
}

int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_destructiveIndex == 0 ? 1 : 0;
    // Gives -1 when no ordinary button exists, as with a lone cancel button, where first and the
    // cancel index are both 0.
    return first < numberOfButtons() && first != m_cancelIndex ? first : -1;
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    return visible<ActionSheet>();
}

void ActionSheet::build()
{
    setBackgroundColor(QColor(0, 0, 0, 102));
    m_panel = new View();
    addSubview(m_panel);
    m_group = new View();
    m_group->setBackgroundColor(Color::white(0.97));
    m_group->setCornerRadius(4);
    m_group->setClipsToBounds(true);
    m_panel->addSubview(m_group);

    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::system(13));
    m_titleLabel->setTextColor(Color::white(0.56));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(m_title);
    m_group->addSubview(m_titleLabel);

    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new Button(Button::Type::Custom);
        button->setTitle(m_buttonTitles.at(i));
        const QColor color = i == m_destructiveIndex ? Color::destructive() : Color::tint();
        button->setTitleColor(color);
        button->setTitleFont(i == m_cancelIndex ? Font::boldSystem(20) : Font::system(20));
        button->setObjectName(QStringLiteral("sheetButton%1").arg(i));
        // The index is captured by value, so the buttons must keep the order of m_buttonTitles.
        button->addTarget(Control::Event::TouchUpInside, [this, i](Control *) { clickButtonAtIndex(i); });
        if (i == m_cancelIndex) {
            // The cancel button stands alone, as its own white card.
            button->setBackgroundColor(Color::white(0.97));
            button->setCornerRadius(4);
            m_panel->addSubview(button);
        } else {
            auto *line = new View();
            line->setBackgroundColor(Color::white(0.8));
            line->setUserInteractionEnabled(false);
            m_group->addSubview(line);
            // The cancel button has no line, so m_lines is shorter than m_buttons by one when
            // there is a cancel button.
            m_lines << line;
            m_group->addSubview(button);
        }
        m_buttons << button;
    }
}

QRectF ActionSheet::panelRect() const
{
    // Relies on the height from the last layoutSubviews(). A 148 high panel in a 568 high view
    // starts at 420.
    return QRectF(kSheetMargin, bounds().height() - m_panelHeight, bounds().width() - 2 * kSheetMargin, m_panelHeight);
}

void ActionSheet::layoutSubviews()
{
    // Layout can be asked for before build() has made any views.
    if (!m_panel)
        return;
    const qreal width = bounds().width() - 2 * kSheetMargin;
    qreal y = 0;
    // The running y is the top of the next row. With no title, two items and cancel, the rows
    // start at 0 and 44, the group is 88 high, cancel starts at 96 and the panel height is 140 + 8
    // = 148.
    if (!m_title.isEmpty()) {
        const qreal h = m_titleLabel->sizeThatFits(QSizeF(width - 32, 1000)).height();
        m_titleLabel->setFrame(QRectF(16, 14, width - 32, h));
        y = h + 28;
    }
    m_titleLabel->setHidden(m_title.isEmpty());
    // Counted apart from i, because skipping the cancel button would otherwise shift the lines
    // against the buttons.
    int line = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            continue;
        if (y > 0)
            m_lines[line]->setFrame(QRectF(0, y, width, 0.5));
        // The topmost row has nothing above it to be separated from when there is no title.
        m_lines[line]->setHidden(y <= 0);
        ++line;
        m_buttons[i]->setFrame(QRectF(0, y, width, kRowHeight));
        y += kRowHeight;
    }
    m_group->setFrame(QRectF(0, 0, width, y));
    m_group->setHidden(y <= 0);
    if (m_cancelIndex >= 0) {
        const qreal top = y > 0 ? y + kGap : 0;
        m_buttons[m_cancelIndex]->setFrame(QRectF(0, top, width, kRowHeight));
        y = top + kRowHeight;
    }
    m_panelHeight = y + kSheetMargin;
    m_panel->setFrame(panelRect());
}

void ActionSheet::showInView(View *)
{
    if (isShowing())
        return;
    if (!m_panel)
        build();
    UiTrace::shared().record(QStringLiteral("actionsheet"), m_title, m_buttonTitles);
    Keyboard::shared().endEditing();
    present(QStringLiteral("ActionSheetWindow"));
    // Taken after present(), and kept as the final place. The panel is first moved down by its own
    // height, to just below the bottom edge, and then slides back.
    const QRectF shown = panelRect();
    m_panel->setFrame(shown.translated(0, shown.height()));
    setAlpha(0);
    Animation::animate(kSheetSlideSeconds, [this, shown] {
        setAlpha(1);
        m_panel->setFrame(shown);
    });
}

void ActionSheet::reportClick(int buttonIndex)
{
    // The delegate is told first and might delete the sheet, so the handler is reached only if the
    // sheet still exists.
    QPointer<ActionSheet> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->actionSheetClickedButtonAtIndex(*this, buttonIndex);
    if (self && m_handler)
        m_handler(*this, buttonIndex);
}

void ActionSheet::reportDismissal(int buttonIndex)
{
    if (auto *delegate = m_delegate.get())
        delegate->actionSheetDidDismiss(*this, buttonIndex);
}

void ActionSheet::animateOut(const std::function<void()> &done)
{
    const QRectF hidden = panelRect().translated(0, m_panelHeight);
    // The finish callback holds its own copy of done, since the reference may no longer be valid
    // when the animation ends.
    Animation::animate(kSheetSlideSeconds, [this, hidden] {
        setAlpha(0);
        m_panel->setFrame(hidden);
    }, [done](bool) { done(); });
}

} // namespace platform
