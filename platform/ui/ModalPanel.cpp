/*
 * Runs the open and close cycle of one content view in a window of its own. The close button, a
 * tap outside and outside callers all go through hide, and finishHide then deletes the content,
 * hides the window and runs the handler. With animation finishHide comes only after the fade, so
 * m_showing tells it whether the panel was shown again meanwhile.
 */
#include "platform/ui/ModalPanel.h"

#include "platform/ui/Animation.h"
#include "platform/ui/PanelCloseButton.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr qreal kCloseSize = 32;
}

ModalPanel &ModalPanel::shared()
{
    // The QPointer turns null if the panel is destroyed, and the next call then builds a new one.
    static QPointer<ModalPanel> instance;
    if (!instance)
        instance = new ModalPanel();
    return *instance;
}

ModalPanel::ModalPanel()
{
    m_window = new Window();
    m_window->setWindowLevel(WindowLevel::StatusBar + 1);
    m_window->setObjectName(QStringLiteral("ModalPanelWindow"));
    setFrame(m_window->bounds());
    setBackgroundColor(QColor(0, 0, 0, 128));
    m_window->addSubview(this);

    m_close = new PanelCloseButton(kCloseSize);
    m_close->setObjectName(QStringLiteral("modalPanelClose"));
    m_close->addTarget(Control::Event::TouchUpInside, [this](Control *) { hide(true); });
    addSubview(m_close);

    addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer *g) {
        if (g->state() != GestureRecognizer::State::Ended || !m_tapOutside || !m_content)
            return;
        if (!m_content->frame().contains(g->locationInView(this)))
            hide(true);
    }));
}

void ModalPanel::showWithContentView(View *content, bool animated)
{
    if (!content)
        return;
    // Showing the same view again must not delete it.
    if (m_content && m_content != content)
        m_content->deleteLater();
    m_content = content;
    addSubview(content);
    m_close->setHidden(!m_showsClose);
    // The content was added after the button and would otherwise cover their overlap.
    m_close->raise();
    layoutSubviews();
    m_showing = true;
    UiTrace::shared().record(QStringLiteral("modalpanel"), content->metaObject()->className());
    m_window->makeKeyAndVisible();
    if (animated) {
        setAlpha(0);
        content->setScale(0.6);
        Animation::animate(0.25, [this, content] {
            setAlpha(1);
            content->setScale(1.0);
        });
    } else {
        // An earlier animated hide leaves the alpha at 0.
        setAlpha(1);
    }
}

void ModalPanel::layoutSubviews()
{
    if (!m_content || !m_close)
        return;
    QRectF frame = m_content->frame();
    frame.moveCenter(bounds().center());
    m_content->setFrame(frame);
    // The button's centre lies 4 inside the content's corner: content at (40, 100) puts the button
    // at (28, 88) and its centre at (44, 104).
    m_close->setFrame(QRectF(frame.left() - kCloseSize / 2 + 4, frame.top() - kCloseSize / 2 + 4, kCloseSize, kCloseSize));
}

void ModalPanel::hide(bool animated)
{
    if (!m_showing)
        return;
    m_showing = false;
    if (!animated || !Animation::animationsEnabled()) {
        finishHide();
        return;
    }
    QPointer<ModalPanel> self(this);
    Animation::animate(0.2, [this] { setAlpha(0); }, [self](bool) {
        if (self)
            self->finishHide();
    });
}

void ModalPanel::finishHide()
{
    if (m_showing)
        return; // shown again while fading out
    if (m_content)
        m_content->deleteLater();
    m_content = nullptr;
    m_window->setVisible(false);
    if (m_hiddenHandler) {
        // Moved out and cleared first, so it runs once and may itself set a new handler.
        const auto handler = std::move(m_hiddenHandler);
        m_hiddenHandler = {};
        handler();
    }
}

} // namespace platform
