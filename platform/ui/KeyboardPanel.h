#pragma once

#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/View.h"

#include <functional>

namespace platform {

// Draws the keyboard the editing box asks for (letters, a mail address's letters or a digit
// pad, KeyboardLayout) and types with its keys: a character key or the space hands its text
// on, the delete key deletes, the shift and page keys change the keys shown, and the return
// key, which says `returnTitle`, does what the box's return does.
class KeyboardPanel : public View {
    Q_OBJECT
public:
    explicit KeyboardPanel(QWidget *parent = nullptr);
    void setReturnTitle(const QString &title);
    // The label on the return key now; empty on a pad without one.
    QString returnTitle() const;
    // Where the return key is; empty on a pad without one.
    QRectF returnKeyRect() const;

    // Shows the first page of that keyboard (a box that starts editing).
    void setKeyboardType(TextInput::KeyboardType type);
    TextInput::KeyboardType keyboardType() const { return m_type; }
    // The keys shown now.
    QList<KeyboardLayout::Key> keys() const;

    std::function<void()> onReturn;
    std::function<void(const QString &)> onText;
    std::function<void()> onDelete;

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int keyAt(const QPointF &point) const;
    // The return key of the page on show; an empty key where the page has none.
    KeyboardLayout::Key returnKey() const;
    void press(const KeyboardLayout::Key &key);
    void drawRoundedKey(QPainter &painter, const KeyboardLayout::Key &key, bool down) const;
    void drawPadKey(QPainter &painter, const KeyboardLayout::Key &key, bool down) const;

    QString m_returnTitle = QStringLiteral("换行");
    TextInput::KeyboardType m_type = TextInput::KeyboardType::Default;
    KeyboardLayout::Page m_page = KeyboardLayout::Page::Letters;
    bool m_shifted = false;
    // The key under the finger, drawn pressed until it lifts.
    int m_down = -1;
};

} // namespace platform
