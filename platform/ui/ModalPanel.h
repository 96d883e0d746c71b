#pragma once

#include "platform/ui/View.h"

#include <QPointer>

#include <functional>

namespace platform {

class Button;
class Window;

// The modal content panel: shows one content view in the middle of the screen over a
// dimmed screen, in a window above the status bar, with a round close button at the
// content's top-left corner. A tap on the dimmed screen closes it too (unless switched
// off). One panel for the app, like the phone's; showing new content replaces the old.
class ModalPanel : public View {
    Q_OBJECT
public:
    static ModalPanel &shared();

    // The panel takes the content and deletes it when closed or replaced.
    void showWithContentView(View *content, bool animated = true);
    void hide(bool animated = true);
    bool isShowing() const { return m_showing; }
    View *contentView() const { return m_content; }
    Button *closeButton() const { return m_close; }

    void setTapOutsideToDismiss(bool dismiss) { m_tapOutside = dismiss; }
    void setShowsCloseButton(bool shows) { m_showsClose = shows; }
    // Runs after the panel has closed (whatever closed it).
    void setHiddenHandler(std::function<void()> handler) { m_hiddenHandler = std::move(handler); }

protected:
    void layoutSubviews() override;

private:
    ModalPanel();
    void finishHide();

    QPointer<Window> m_window;
    QPointer<View> m_content;
    Button *m_close = nullptr;
    bool m_showing = false;
    bool m_tapOutside = true;
    bool m_showsClose = true;
    std::function<void()> m_hiddenHandler;
};

} // namespace platform
