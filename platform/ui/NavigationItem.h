#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QObject>
#include <QPointer>

namespace platform {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top: a title or a title view,
// and left and right items. The item holds the views and items it is given.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(const QString &title = {}, QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    View *titleView() const { return m_titleView; }
    void setTitleView(View *view);
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides);
    // Title of the back button that the next screen shows (empty: this screen's title).
    QString backTitle() const { return m_backTitle; }
    void setBackTitle(const QString &title);

signals:
    void changed();

private:
    QString m_title;
    QPointer<View> m_titleView;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    bool m_hidesBack = false;
    QString m_backTitle;
};

} // namespace platform
