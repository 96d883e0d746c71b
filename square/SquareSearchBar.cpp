/*
 * Lays out the keyword field and its cancel button and wires their events to the bar. Starting to
 * edit shows the button and narrows the field. The return key and a cancel during editing both
 * resign the field, whose end-of-editing callback hides the button and hands the text to
 * didEndEditing.
 */
#include "square/SquareSearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextField.h"

namespace {
constexpr qreal squareSearchBarCancelWidth = 50;
}

SquareSearchBar::SquareSearchBar(qreal width, QWidget *parent) : platform::View(QRectF(0, 0, width, kHeight), parent)
{
    setBackgroundColor(platform::Color::rgb(201, 201, 206));
    m_field = new platform::TextField(QRectF(8, 7, width - 16, 30));
    m_field->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
    m_field->setPlaceholder(QStringLiteral("搜索"));
    m_field->setReturnKeyType(platform::TextInput::ReturnKey::Search);
    m_field->setFont(platform::Font::system(14));
    m_field->setBackgroundColor(Qt::white);
    m_field->setCornerRadius(5);
    addSubview(m_field);
    m_cancel = new platform::Button(QRectF(width - squareSearchBarCancelWidth, 7, squareSearchBarCancelWidth, 30));
    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(platform::Color::darkGray());
    m_cancel->setTitleFont(platform::Font::system(15));
    m_cancel->setVisible(false);
    addSubview(m_cancel);

    // Held weakly, so a callback that runs after the bar is gone does nothing.
    const QPointer<SquareSearchBar> bar(this);
    m_cancel->addTarget(platform::Control::Event::TouchUpInside, [bar](platform::Control *) {
        if (bar)
            bar->cancel();
    });
    m_field->didBeginEditing = [bar](platform::TextField *) {
        if (bar)
            bar->setShowsCancelButton(true);
    };
    m_field->shouldReturn = [](platform::TextField *field) {
        field->resignFirstResponder();
        return false;
    };
    m_field->didEndEditing = [bar](platform::TextField *) {
        if (!bar)
            return;
        bar->setShowsCancelButton(false);
        if (bar->didEndEditing)
            bar->didEndEditing(bar->text());
    };
}

QString SquareSearchBar::text() const { return m_field->text(); }

void SquareSearchBar::setText(const QString &text) { m_field->setText(text); }

bool SquareSearchBar::showsCancelButton() const { return !m_cancel->hidden(); }

void SquareSearchBar::cancel()
{
    // Emptied before the field resigns, because the end-of-editing callback reads the text at that
    // moment.
    m_field->setText(QString());
    // Without focus there is no editing to end, so the button is hidden directly and didEndEditing
    // is not called.
    if (m_field->isFirstResponder())
        m_field->resignFirstResponder();
    else
        setShowsCancelButton(false);
}

void SquareSearchBar::setShowsCancelButton(bool shows)
{
    m_cancel->setVisible(shows);
    const qreal width = bounds().width();
    // At width 320 the field is 304 wide, or 260 with the button: it then ends at 268, 2 short of
    // the button at 270.
    m_field->setFrame(QRectF(8, 7, width - 16 - (shows ? squareSearchBarCancelWidth - 6 : 0), 30));
}
