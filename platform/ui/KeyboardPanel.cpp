#include "platform/ui/KeyboardPanel.h"

#include "platform/ui/Font.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
const char *const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr qreal kKeyW = 26, kKeyH = 39, kGap = 6, kTop = 12, kRowStep = 54;
} // namespace

KeyboardPanel::KeyboardPanel(QWidget *parent)
    : View(parent)
{
    setBackgroundColor(QColor(209, 213, 219));
}

void KeyboardPanel::setReturnTitle(const QString &title)
{
    m_returnTitle = title;
    update();
}

QRectF KeyboardPanel::returnKeyRect() const
{
    return QRectF(width() - 3 - 80, kTop + 3 * kRowStep, 80, kKeyH);
}

void KeyboardPanel::drawContent(QPainter &painter)
{
    painter.setFont(Font::system(18));
    auto key = [&](const QRectF &r, const QString &text, const QColor &fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(136, 138, 142));
        painter.drawRoundedRect(r.translated(0, 1), 5, 5);
        painter.setBrush(fill);
        painter.drawRoundedRect(r, 5, 5);
        painter.setPen(Qt::black);
        painter.drawText(r, Qt::AlignCenter, text);
    };
    for (int row = 0; row < 3; ++row) {
        const QString letters = QString::fromLatin1(kRows[row]);
        const qreal rowWidth = letters.size() * kKeyW + (letters.size() - 1) * kGap;
        qreal x = (width() - rowWidth) / 2;
        for (const QChar c : letters) {
            key(QRectF(x, kTop + row * kRowStep, kKeyW, kKeyH), QString(c).toLower(), Qt::white);
            x += kKeyW + kGap;
        }
    }
    const qreal y = kTop + 3 * kRowStep;
    painter.setFont(Font::system(15));
    key(QRectF(3, y, 80, kKeyH), QStringLiteral("123"), QColor(172, 179, 188));
    key(QRectF(86, y, width() - 86 - 86, kKeyH), QStringLiteral("空格"), Qt::white);
    key(returnKeyRect(), m_returnTitle, QColor(172, 179, 188));
}

void KeyboardPanel::mousePressEvent(QMouseEvent *event)
{
    // Key presses stay on the keyboard; nothing beneath it is touched.
    event->accept();
}

void KeyboardPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (returnKeyRect().contains(event->position()) && onReturn)
        onReturn();
}

} // namespace platform
