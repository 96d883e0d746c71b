#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QPointer>

#include <functional>

namespace platform {

class Button;
class NavigationItem;

// The bar at the top of a navigation controller: 44 pt of items under the 20-pt status bar
// (the bar's background runs under the status bar, as on a phone). It shows the top
// screen's navigation item: its title or title view in the middle, its left item or a back
// button on the left, its right item on the right.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr qreal kBarHeight = 44;

    explicit NavigationBar(QWidget *parent = nullptr);

    void setBackgroundImage(const Image &image);
    Image backgroundImage() const { return m_background; }
    void setBarTintColor(const QColor &color);
    void setTitleFont(const QFont &font);
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setTintColor(const QColor &color);
    // A hairline under the bar (on by default).
    void setShowsShadow(bool shows);
    bool showsShadow() const { return m_shadow; }

    // Shows `item`; a non-empty back title adds a back button (when the item has no left
    // item and does not hide it) that runs `back`.
    void showItem(NavigationItem *item, const QString &backTitle, std::function<void()> back);

    // What the bar shows now, for tests: title text (or the title view's), back title.
    QString shownTitle() const;
    View *shownTitleView() const { return m_titleView; }
    Button *backButton() const { return m_backButton; }
    View *leftView() const { return m_leftView; }
    View *rightView() const { return m_rightView; }

    // Total height: status bar (when shown) + 44.
    qreal preferredHeight() const;

protected:
    void drawContent(QPainter &painter) override;
    void layoutSubviews() override;

private:
    View *viewForItem(class BarButtonItem *item);
    void refresh();
    void detachShown();

    Image m_background;
    QColor m_barTint = QColor(247, 247, 247);
    QFont m_titleFont;
    TextLayout m_titleLayout;
    QColor m_titleColor = Qt::black;
    QColor m_tint = Color::tint();
    bool m_shadow = true;
    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    std::function<void()> m_back;
    QPointer<View> m_titleView;
    QPointer<View> m_leftView;
    QPointer<View> m_rightView;
    QPointer<Button> m_backButton;
    QList<QPointer<View>> m_ownViews; // buttons the bar made for title and image items
    QMetaObject::Connection m_itemConnection;
};

} // namespace platform
