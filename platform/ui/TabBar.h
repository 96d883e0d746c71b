#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class TabBarItem;

// The 49-pt bar of tab items at the bottom of a tab bar controller: each item's image
// (the selected image on the selected tab) over its title, and a red badge when it has one.
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    void setTitleColors(const QColor &normal, const QColor &selected);
    void setBackgroundImage(const Image &image);

    // Called with the index a person tapped.
    void setOnTap(std::function<void(int)> onTap) { m_onTap = std::move(onTap); }
    // The area of item `index`, in the bar's coordinates.
    QRectF itemRect(int index) const;

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // An item's title and badge as laid out for its cell; the badge's pill is as wide as its text.
    struct ItemTexts {
        TextLayout title;
        TextLayout badge;
    };
    void setItemTexts(int index);

    QList<QPointer<TabBarItem>> m_items;
    std::vector<std::unique_ptr<ItemTexts>> m_texts;
    int m_selected = -1;
    int m_pressed = -1;
    QColor m_normalColor = QColor(146, 146, 146);
    QColor m_selectedColor = Color::tint();
    Image m_background;
    std::function<void(int)> m_onTap;
};

} // namespace platform
