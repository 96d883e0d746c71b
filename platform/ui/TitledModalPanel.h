#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace platform {

class Button;
class Label;
class ModalPanelTitleBar;

// A panel with a title bar that a screen puts over itself: it fills its frame with a
// dimmed backdrop and, `outerMargin` inside it, a white rounded box whose top is the title
// bar (40 points) and whose rest, `innerMargin` inside, is contentView(). The round close
// button at the box's top-left corner hides the panel. The caller adds the panel to its
// view and calls show().
class TitledModalPanel : public View {
    Q_OBJECT
public:
    static constexpr qreal kTitleBarHeight = 40;

    explicit TitledModalPanel(const QRectF &frame, const QString &title = {}, QWidget *parent = nullptr);

    Label *headerLabel() const { return m_header; }
    ModalPanelTitleBar *titleBar() const { return m_titleBar; }
    View *contentView() const { return m_content; }
    Button *closeButton() const { return m_close; }

    qreal outerMargin() const { return m_outerMargin; }
    void setOuterMargin(qreal margin);
    qreal innerMargin() const { return m_innerMargin; }
    void setInnerMargin(qreal margin);

    void show(bool animated = true);
    // Hides the panel (it stays in its superview, hidden) and runs the close handler.
    void hide(bool animated = true);
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

protected:
    void layoutSubviews() override;

private:
    View *m_box;
    ModalPanelTitleBar *m_titleBar;
    Label *m_header;
    View *m_content;
    Button *m_close;
    qreal m_outerMargin = 20;
    qreal m_innerMargin = 20;
    std::function<void()> m_closeHandler;
};

} // namespace platform
