#pragma once

#include "platform/ui/Image.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

class View;

// An item of a navigation bar: a title, an image or a custom view, with an action.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    BarButtonItem(const QString &title, Action action, QObject *parent = nullptr);
    BarButtonItem(const Image &image, Action action, QObject *parent = nullptr);
    // The bar shows the view as it is; the view keeps its own actions.
    explicit BarButtonItem(View *customView, QObject *parent = nullptr);
    ~BarButtonItem() override;

    QString title() const { return m_title; }
    Image image() const { return m_image; }
    View *customView() const { return m_customView; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // What a tap on the item does.
    void trigger();

signals:
    void changed();

private:
    QString m_title;
    Image m_image;
    QPointer<View> m_customView;
    Action m_action;
    bool m_enabled = true;
    int m_tag = 0;
};

} // namespace platform
