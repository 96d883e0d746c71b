#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace platform {

class TabBar;

// Screens side by side behind a tab bar. A person's tap on a tab asks the should-select
// hook first; selecting in code does not ask.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    // Installs the tabs; controllers no longer among them leave (and are deleted when this
    // controller adopted them). The selection stays when still valid, else the first tab.
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    void setShouldSelect(std::function<bool(ViewController *)> hook) { m_shouldSelect = std::move(hook); }
    void setDidSelect(std::function<void(ViewController *)> hook) { m_didSelect = std::move(hook); }

    TabBar *tabBar();
    // Lays the tabs out again: the bar hides while the selected tab's navigation shows a
    // screen pushed with hidesBottomBarWhenPushed (navigation controllers call it).
    void layoutContent();
    // What a tap on tab `index` does: ask, then select.
    void tapTab(int index);

protected:
    void loadView() override;

private:
    void showSelected(ViewController *from);

    QList<QPointer<ViewController>> m_tabs;
    int m_selected = -1;
    TabBar *m_tabBar = nullptr;
    class View *m_content = nullptr;
    std::function<bool(ViewController *)> m_shouldSelect;
    std::function<void(ViewController *)> m_didSelect;
};

} // namespace platform
