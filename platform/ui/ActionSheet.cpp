#include "platform/ui/ActionSheet.h"

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertLayer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr qreal kMargin = 8;
constexpr qreal kRowHeight = 44;
constexpr qreal kGap = 8;
constexpr double kSlideSeconds = 0.25;

QList<QPointer<ActionSheet>> &shownSheets()
{
    static QList<QPointer<ActionSheet>> sheets;
    return sheets;
}

} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title), m_delegate(delegate)
{
    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_titles << destructiveButtonTitle;
    }
    m_titles << otherButtonTitles;
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = int(m_titles.size());
        m_titles << cancelButtonTitle;
    }
}

int ActionSheet::addButtonWithTitle(const QString &title)
{
    if (m_cancelIndex < 0) {
        m_titles << title;
        return int(m_titles.size()) - 1;
    }
    m_titles.insert(m_cancelIndex, title);
    return m_cancelIndex++;
}

int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_destructiveIndex == 0 ? 1 : 0;
    return first < numberOfButtons() && first != m_cancelIndex ? first : -1;
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> result;
    for (const QPointer<ActionSheet> &sheet : shownSheets()) {
        if (sheet && sheet->m_showing)
            result << sheet.data();
    }
    return result;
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

    for (int i = 0; i < m_titles.size(); ++i) {
        auto *button = new Button(Button::Type::Custom);
        button->setTitle(m_titles.at(i));
        const QColor color = i == m_destructiveIndex ? Color::rgb(255, 59, 48) : Color::rgb(0, 122, 255);
        button->setTitleColor(color);
        button->setTitleFont(i == m_cancelIndex ? Font::boldSystem(20) : Font::system(20));
        button->setObjectName(QStringLiteral("sheetButton%1").arg(i));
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
            m_lines << line;
            m_group->addSubview(button);
        }
        m_buttons << button;
    }
}

QRectF ActionSheet::panelRect() const
{
    return QRectF(kMargin, bounds().height() - m_panelHeight, bounds().width() - 2 * kMargin, m_panelHeight);
}

void ActionSheet::layoutSubviews()
{
    if (!m_panel)
        return;
    const qreal width = bounds().width() - 2 * kMargin;
    qreal y = 0;
    if (!m_title.isEmpty()) {
        const qreal h = m_titleLabel->sizeThatFits(QSizeF(width - 32, 1000)).height();
        m_titleLabel->setFrame(QRectF(16, 14, width - 32, h));
        y = h + 28;
    }
    m_titleLabel->setHidden(m_title.isEmpty());
    int line = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            continue;
        if (y > 0)
            m_lines[line]->setFrame(QRectF(0, y, width, 0.5));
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
    m_panelHeight = y + kMargin;
    m_panel->setFrame(panelRect());
}

void ActionSheet::showInView(View *)
{
    if (m_showing)
        return;
    if (!m_panel)
        build();
    UiTrace::shared().record(QStringLiteral("actionsheet"), m_title, m_titles);
    m_window = AlertLayer::open(this, QStringLiteral("ActionSheetWindow"));
    layoutSubviews();
    m_showing = true;
    m_dismissing = false;
    shownSheets().removeAll(QPointer<ActionSheet>());
    shownSheets() << QPointer<ActionSheet>(this);
    const QRectF shown = panelRect();
    m_panel->setFrame(shown.translated(0, shown.height()));
    setAlpha(0);
    Animation::animate(kSlideSeconds, [this, shown] {
        setAlpha(1);
        m_panel->setFrame(shown);
    });
}

void ActionSheet::clickButtonAtIndex(int buttonIndex)
{
    if (!m_showing || m_dismissing || buttonIndex < 0 || buttonIndex >= numberOfButtons())
        return;
    UiTrace::shared().record(QStringLiteral("actionsheet.click"), m_titles.at(buttonIndex), {m_title});
    QPointer<ActionSheet> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->actionSheetClickedButtonAtIndex(*this, buttonIndex);
    if (self && m_handler)
        m_handler(*this, buttonIndex);
    if (self)
        dismissWithClickedButtonIndex(buttonIndex, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!m_showing || m_dismissing)
        return;
    m_dismissing = true;
    QPointer<ActionSheet> self(this);
    auto finish = [self, buttonIndex] {
        if (!self)
            return;
        self->m_showing = false;
        shownSheets().removeAll(QPointer<ActionSheet>(self.data()));
        if (auto *delegate = self->m_delegate.get())
            delegate->actionSheetDidDismiss(*self, buttonIndex);
        if (self)
            AlertLayer::close(self->m_window);
    };
    if (!animated) {
        finish();
        return;
    }
    const QRectF hidden = panelRect().translated(0, m_panelHeight);
    Animation::animate(kSlideSeconds, [this, hidden] {
        setAlpha(0);
        m_panel->setFrame(hidden);
    }, [finish](bool) { finish(); });
}

} // namespace platform
