#pragma once

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/PopoverListDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <QPointer>

#include <functional>

namespace platform {

class Button;
class Label;
class TableView;
class Window;

// A small panel with a title bar (title and done button) over a list, shown in the middle
// of the screen over a dimmed screen. The done button reports to the delegate and the done
// handler and closes the list; a touch outside the panel closes it as a cancel. After
// show() the list belongs to its window and is deleted once closed.
class PopoverList : public View, private TableViewDataSource, private TableViewDelegate {
    Q_OBJECT
public:
    explicit PopoverList(const QRectF &frame = QRectF(0, 0, 240, 200));

    void setDelegate(PopoverListDelegate *delegate) { m_delegate = delegate; }
    void setTitle(const QString &title);
    QString title() const;
    Label *titleLabel() const { return m_title; }
    // An empty title shows the button's own tick.
    void setDoneButtonTitle(const QString &title);
    void setDoneHandler(std::function<void()> handler) { m_doneHandler = std::move(handler); }
    Button *doneButton() const { return m_done; }
    TableView *listView() const { return m_list; }
    void reloadData();

    void show();
    void dismiss();
    bool isShowing() const { return m_showing; }
    // A touch outside the panel (the dimmed screen), as a person would close it.
    void tapOutside();

protected:
    void layoutSubviews() override;

private:
    int numberOfRows(TableView &table, int section) override;
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override;
    std::optional<qreal> heightForRow(TableView &table, const IndexPath &path) override;
    void didSelectRow(TableView &table, const IndexPath &path) override;
    void didDeselectRow(TableView &table, const IndexPath &path) override;
    void done();

    DelegatePointer<PopoverListDelegate> m_delegate;
    std::function<void()> m_doneHandler;
    Label *m_title;
    Button *m_done;
    TableView *m_list;
    View *m_backdrop = nullptr;
    QPointer<Window> m_window;
    bool m_showing = false;
};

} // namespace platform
