#include "platform/ui/KeyboardPanel.h"

#include "platform/ui/Font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

using PanelKey = KeyboardLayout::Key;

const QColor kPanelBackground(209, 213, 219);
const QColor kPanelKeyShadow(136, 138, 142);
const QColor kPanelCharacterKey(Qt::white);
const QColor kPanelCharacterKeyDown(188, 192, 199);
const QColor kPanelFunctionKey(172, 179, 188);
const QColor kPanelActionKey(0, 122, 255);
const QColor kPanelPadLine(184, 188, 194);

bool panelKeyIsFunction(const PanelKey &key)
{
    return key.kind == PanelKey::Kind::Delete || key.kind == PanelKey::Kind::Shift || key.kind == PanelKey::Kind::Page
           || key.kind == PanelKey::Kind::Return;
}

// The delete key's sign: a tag pointing left with a cross in it.
void drawPanelDeleteSign(QPainter &painter, const QPointF &centre)
{
    const qreal w = 22, h = 16;
    const qreal left = centre.x() - w / 2, top = centre.y() - h / 2;
    QPainterPath tag;
    tag.moveTo(left, centre.y());
    tag.lineTo(left + 7, top);
    tag.lineTo(left + w, top);
    tag.lineTo(left + w, top + h);
    tag.lineTo(left + 7, top + h);
    tag.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tag);
    const QPointF mid(left + 7 + (w - 7) / 2, centre.y());
    painter.drawLine(mid + QPointF(-3.5, -3.5), mid + QPointF(3.5, 3.5));
    painter.drawLine(mid + QPointF(-3.5, 3.5), mid + QPointF(3.5, -3.5));
}

// The shift key's sign: an arrow pointing up, filled while the next letter is a capital.
void drawPanelShiftSign(QPainter &painter, const QPointF &centre, bool on)
{
    QPainterPath arrow;
    const qreal x = centre.x(), y = centre.y();
    arrow.moveTo(x, y - 9);
    arrow.lineTo(x + 9, y + 1);
    arrow.lineTo(x + 4, y + 1);
    arrow.lineTo(x + 4, y + 8);
    arrow.lineTo(x - 4, y + 8);
    arrow.lineTo(x - 4, y + 1);
    arrow.lineTo(x - 9, y + 1);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(on ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    painter.drawPath(arrow);
}

bool panelKeyIsLetter(const PanelKey &key)
{
    return key.kind == PanelKey::Kind::Character && key.label.size() == 1 && key.label.at(0).isLetter();
}

bool panelKeyIsDigit(const PanelKey &key)
{
    return key.label.size() == 1 && key.label.at(0).isDigit();
}

// The font of a key's label on a page of rounded keys or on a pad.
QFont panelLabelFont(const PanelKey &key, bool pad)
{
    if (pad) {
        if (panelKeyIsDigit(key))
            return Font::system(26);
        return Font::system(key.label.size() > 1 ? 17 : 24);
    }
    qreal pointSize = key.kind == PanelKey::Kind::Character ? (panelKeyIsLetter(key) ? 21 : 18) : 15;
    if (key.kind == PanelKey::Kind::Page && key.label.size() > 2 && !key.label.at(0).isLetterOrNumber())
        pointSize = 13; // #+= on its narrow key
    return Font::system(pointSize);
}

} // namespace

KeyboardPanel::KeyboardPanel(QWidget *parent)
    : View(parent)
{
    setBackgroundColor(kPanelBackground);
}

void KeyboardPanel::setReturnTitle(const QString &title)
{
    m_returnTitle = title;
    keysChanged();
}

void KeyboardPanel::setKeyboardType(TextInput::KeyboardType type)
{
    m_type = type;
    m_page = KeyboardLayout::firstPage(type);
    m_shifted = false;
    m_down = -1;
    keysChanged();
}

void KeyboardPanel::keysChanged()
{
    m_keysStale = true;
    update();
}

void KeyboardPanel::ensureKeys() const
{
    if (!m_keysStale && m_keysSize == size())
        return;
    m_keysStale = false;
    m_keysSize = size();
    m_keys = KeyboardLayout::keys(m_type, m_page, m_shifted, size(), m_returnTitle);
    const bool pad = KeyboardLayout::isPadPage(m_page);
    QFont captionFont = Font::boldSystem(10);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    // A key that keeps its place and its label (all but the letters when the shift goes) keeps
    // its layout.
    m_keyTexts.resize(size_t(m_keys.size()));
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const PanelKey &key = m_keys.at(i);
        std::unique_ptr<KeyTexts> &texts = m_keyTexts[size_t(i)];
        if (!texts)
            texts = std::make_unique<KeyTexts>();
        // The delete and shift keys show signs, not their labels. The labels are the
        // keyboard's own and drawn whole, a little past a narrow key's edges where they need it.
        const bool sign = key.kind == PanelKey::Kind::Delete || key.kind == PanelKey::Kind::Shift;
        texts->label.setText(sign ? QString() : key.label);
        texts->label.setFont(panelLabelFont(key, pad));
        texts->caption.setText(pad ? key.caption : QString());
        texts->caption.setFont(captionFont);
    }
}

QList<KeyboardLayout::Key> KeyboardPanel::keys() const
{
    ensureKeys();
    return m_keys;
}

KeyboardLayout::Key KeyboardPanel::returnKey() const
{
    for (const PanelKey &key : keys()) {
        if (key.kind == PanelKey::Kind::Return)
            return key;
    }
    return {};
}

QString KeyboardPanel::returnTitle() const
{
    return returnKey().label;
}

QRectF KeyboardPanel::returnKeyRect() const
{
    return returnKey().rect;
}

void KeyboardPanel::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    ensureKeys();
    const QList<PanelKey> &shown = m_keys;
    if (KeyboardLayout::isPadPage(m_page)) {
        // The corner a number pad leaves empty is the panel's grey; the hairlines part the keys.
        painter.fillRect(bounds(), kPanelFunctionKey);
        for (int i = 0; i < shown.size(); ++i)
            drawPadKey(painter, shown.at(i), *m_keyTexts[size_t(i)], i == m_down);
        painter.setPen(QPen(kPanelPadLine, 0.5));
        const QSizeF area = bounds().size();
        for (int column = 1; column < 3; ++column)
            painter.drawLine(QPointF(area.width() * column / 3.0, 0), QPointF(area.width() * column / 3.0, area.height()));
        for (int row = 0; row < 4; ++row)
            painter.drawLine(QPointF(0, area.height() * row / 4.0), QPointF(area.width(), area.height() * row / 4.0));
        return;
    }
    for (int i = 0; i < shown.size(); ++i)
        drawRoundedKey(painter, shown.at(i), *m_keyTexts[size_t(i)], i == m_down);
}

void KeyboardPanel::drawRoundedKey(QPainter &painter, const PanelKey &key, const KeyTexts &texts, bool down) const
{
    const bool function = panelKeyIsFunction(key);
    const bool action = key.kind == PanelKey::Kind::Return && key.label != TextInput::returnKeyTitle(TextInput::ReturnKey::Default);
    QColor fill = function ? kPanelFunctionKey : kPanelCharacterKey;
    if (action)
        fill = kPanelActionKey;
    if (key.kind == PanelKey::Kind::Shift && m_shifted)
        fill = kPanelCharacterKey;
    if (down)
        fill = function ? kPanelCharacterKey : kPanelCharacterKeyDown;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanelKeyShadow);
    painter.drawRoundedRect(key.rect.translated(0, 1), 5, 5);
    painter.setBrush(fill);
    painter.drawRoundedRect(key.rect, 5, 5);

    switch (key.kind) {
    case PanelKey::Kind::Delete:
        drawPanelDeleteSign(painter, key.rect.center());
        return;
    case PanelKey::Kind::Shift:
        drawPanelShiftSign(painter, key.rect.center(), m_shifted);
        return;
    default:
        break;
    }
    painter.setPen(action && !down ? Qt::white : Qt::black);
    // A letter sits a little high on its key, as the phone draws it.
    texts.label.draw(painter, panelKeyIsLetter(key) ? key.rect.adjusted(0, -2, 0, -2) : key.rect, Qt::AlignCenter);
}

void KeyboardPanel::drawPadKey(QPainter &painter, const PanelKey &key, const KeyTexts &texts, bool down) const
{
    const bool function = panelKeyIsFunction(key);
    QColor fill = function ? kPanelFunctionKey : kPanelCharacterKey;
    if (down)
        fill = function ? kPanelCharacterKey : kPanelCharacterKeyDown;
    painter.fillRect(key.rect, fill);
    if (key.kind == PanelKey::Kind::Delete) {
        drawPanelDeleteSign(painter, key.rect.center());
        return;
    }
    painter.setPen(Qt::black);
    if (!panelKeyIsDigit(key)) {
        texts.label.draw(painter, key.rect, Qt::AlignCenter);
        return;
    }
    // A digit with the letters it stands for on a phone's dial under it.
    // The 1 has no letters but stands in line with the 2 and the 3; the 0 sits alone in the middle.
    const bool raised = !key.caption.isEmpty() || key.label == QLatin1String("1");
    texts.label.draw(painter, raised ? key.rect.adjusted(0, 0, 0, -15) : key.rect, Qt::AlignCenter);
    texts.caption.draw(painter, key.rect.adjusted(0, 33, 0, -2), Qt::AlignHCenter | Qt::AlignTop);
}

int KeyboardPanel::keyAt(const QPointF &point) const
{
    ensureKeys();
    const QList<PanelKey> &shown = m_keys;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).rect.contains(point))
            return i;
    }
    return -1;
}

void KeyboardPanel::mousePressEvent(QMouseEvent *event)
{
    // Key presses stay on the keyboard; nothing beneath it is touched.
    event->accept();
    m_down = keyAt(event->position());
    update();
}

void KeyboardPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const int at = keyAt(event->position());
    const QList<PanelKey> shown = keys();
    m_down = -1;
    update();
    if (at >= 0)
        press(shown.at(at));
}

void KeyboardPanel::press(const PanelKey &key)
{
    switch (key.kind) {
    case PanelKey::Kind::Character:
    case PanelKey::Kind::Space:
        // A capital is for one letter, as on the phone.
        if (m_shifted && key.kind == PanelKey::Kind::Character) {
            m_shifted = false;
            keysChanged();
        }
        if (onText)
            onText(key.text);
        break;
    case PanelKey::Kind::Delete:
        if (onDelete)
            onDelete();
        break;
    case PanelKey::Kind::Shift:
        m_shifted = !m_shifted;
        keysChanged();
        break;
    case PanelKey::Kind::Page:
        m_page = key.page;
        m_shifted = false;
        keysChanged();
        break;
    case PanelKey::Kind::Return:
        if (onReturn)
            onReturn();
        break;
    }
}

} // namespace platform
