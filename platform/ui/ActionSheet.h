#pragma once

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/DelegatePointer.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace platform {

class Button;
class Label;
class Window;

// A list of choices that slides up from the bottom of the screen over a dimmed screen: an
// optional grey title, the destructive button (red) first, the other buttons, and the
// cancel button apart at the bottom. Button indexes: destructive 0 when there is one, then
// the others in order, cancel last. After show() the sheet belongs to its window and is
// deleted once dismissed.
class ActionSheet : public View {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(ActionSheet &sheet, int buttonIndex)>;

    ActionSheet(const QString &title, ActionSheetDelegate *delegate = nullptr,
                const QString &cancelButtonTitle = {}, const QString &destructiveButtonTitle = {},
                const QStringList &otherButtonTitles = {});

    QString title() const { return m_title; }
    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }
    void setClickHandler(ClickHandler handler) { m_handler = std::move(handler); }

    // Adds a button before the cancel button; answers its index.
    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    QStringList buttonTitles() const { return m_titles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;

    // `view` only names the screen the sheet belongs to; the sheet always covers the screen.
    void showInView(View *view = nullptr);
    bool isShowing() const { return m_showing; }
    void clickButtonAtIndex(int buttonIndex);
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated = true);
    Button *buttonAtIndex(int index) const { return m_buttons.value(index); }

    static QList<ActionSheet *> visibleSheets();

protected:
    void layoutSubviews() override;

private:
    void build();
    QRectF panelRect() const;

    QString m_title;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    DelegatePointer<ActionSheetDelegate> m_delegate;
    ClickHandler m_handler;
    QPointer<Window> m_window;
    bool m_showing = false;
    bool m_dismissing = false;

    View *m_panel = nullptr;   // everything that slides up
    View *m_group = nullptr;   // title and the non-cancel buttons
    Label *m_titleLabel = nullptr;
    QList<Button *> m_buttons;
    QList<View *> m_lines;
    qreal m_panelHeight = 0;
};

} // namespace platform
