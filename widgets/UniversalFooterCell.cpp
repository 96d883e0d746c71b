/*
 * Lays out a row of footer buttons from a few constants, through a static helper that other cells
 * can call with their own button count.
 */
#include "widgets/UniversalFooterCell.h"

#include "platform/ui/Image.h"
#include "widgets/CustomButton.h"

namespace {
constexpr double kFirstX = 60;
constexpr double kTop = 5;
constexpr double kWidth = 55;
constexpr double kHeight = 25;
constexpr double kGap = 10;
} // namespace

UniversalFooterCell::UniversalFooterCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    // The order in the list is the only link between a button and its role, so the count must
    // cover each index read below.
    const QList<CustomButton *> buttons = addFooterButtons(this, 4);
    m_commentButton = buttons[0];
    m_replyButton = buttons[1];
    m_shareButton = buttons[2];
    m_praiseButton = buttons[3];
}

QList<CustomButton *> UniversalFooterCell::addFooterButtons(platform::View *cell, int count)
{
    QList<CustomButton *> buttons;
    double x = kFirstX;
    for (int i = 0; i < count; ++i) {
        auto *button = new CustomButton(QRectF(x, kTop, kWidth, kHeight));
        button->setBackgroundColor(Qt::transparent);
        cell->addSubview(button);
        buttons << button;
        // Each step is 65 points, so four buttons start at x 60, 125, 190 and 255.
        x += kWidth + kGap;
    }
    // The second button is always the reply button.
    if (count > 1)
        buttons[1]->setBackgroundImage(platform::Image::named(QStringLiteral("comment.png")));
    return buttons;
}
