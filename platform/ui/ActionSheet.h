#pragma once

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ChoiceView.h"
#include "platform/ui/DelegatePointer.h"

#include <functional>

namespace platform {

class Label;

// A list of choices that slides up from the bottom of the screen over a dimmed screen: an
// optional grey title, the destructive button (red) first, the other buttons, and the
// cancel button apart at the bottom. Button indexes: destructive 0 when there is one, then
// the others in order, cancel last.
class ActionSheet : public ChoiceView {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(ActionSheet &sheet, int buttonIndex)>;

    ActionSheet(const QString &title, ActionSheetDelegate *delegate = nullptr,
                const QString &cancelButtonTitle = {}, const QString &destructiveButtonTitle = {},
                const QStringList &otherButtonTitles = {});

    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }
    void setClickHandler(ClickHandler handler) { m_handler = std::move(handler); }

    // Adds a button before the cancel button; answers its index.
    int addButtonWithTitle(const QString &title);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;

    // `view` only names the screen the sheet belongs to; the sheet always covers the screen.
    void showInView(View *view = nullptr);

    static QList<ActionSheet *> visibleSheets();

protected:
    void layoutSubviews() override;
    void reportClick(int buttonIndex) override;
    void reportDismissal(int buttonIndex) override;
    void animateOut(const std::function<void()> &done) override;

private:
    void build();
    QRectF panelRect() const;

    int m_destructiveIndex = -1;
    DelegatePointer<ActionSheetDelegate> m_delegate;
    ClickHandler m_handler;

    View *m_panel = nullptr;   // everything that slides up
    View *m_group = nullptr;   // title and the non-cancel buttons
    Label *m_titleLabel = nullptr;
    QList<View *> m_lines;
    qreal m_panelHeight = 0;
};

} // namespace platform
