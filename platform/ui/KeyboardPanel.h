#pragma once

#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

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
    // A key's label and a digit's letters, laid out once for the key.
    struct KeyTexts {
        TextLayout label;
        TextLayout caption;
    };

    int keyAt(const QPointF &point) const;
    // The return key of the page on show; an empty key where the page has none.
    KeyboardLayout::Key returnKey() const;
    void press(const KeyboardLayout::Key &key);
    // The keys change with the page, the shift, the return title and the panel's size.
    void keysChanged();
    void ensureKeys() const;
    void drawRoundedKey(QPainter &painter, const KeyboardLayout::Key &key, const KeyTexts &texts, bool down) const;
    void drawPadKey(QPainter &painter, const KeyboardLayout::Key &key, const KeyTexts &texts, bool down) const;

    QString m_returnTitle = QStringLiteral("换行");
    TextInput::KeyboardType m_type = TextInput::KeyboardType::Default;
    KeyboardLayout::Page m_page = KeyboardLayout::Page::Letters;
    bool m_shifted = false;
    // The key under the finger, drawn pressed until it lifts.
    int m_down = -1;

    // The keys shown and their texts, one per key, as of m_keysSize.
    mutable QList<KeyboardLayout::Key> m_keys;
    mutable std::vector<std::unique_ptr<KeyTexts>> m_keyTexts;
    mutable bool m_keysStale = true;
    mutable QSizeF m_keysSize;
};

} // namespace platform
