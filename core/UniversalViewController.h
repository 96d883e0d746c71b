#pragma once

#include "platform/ui/ViewController.h"

#include <QFont>

namespace platform {
class Label;
}

// The base of most screens: the app's background colour, a visible status bar, a centred
// white title in the navigation bar, and page begin and end reported to analytics.
class UniversalViewController : public platform::ViewController {
    Q_OBJECT
public:
    // Every screen reports under the same page name.
    static const QString kAnalyticsPage;

    explicit UniversalViewController(QObject *parent = nullptr);
    explicit UniversalViewController(const QString &nibName, QObject *parent = nullptr);

    // Makes the title label with `title` and puts it in the navigation bar.
    void initNavigationItem(const QString &title);
    // The navigation bar's title label: clear, white, centred, of the palette's size, in `font`.
    static platform::Label *titleLabel(const QString &title, const QFont &font);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willMoveToParentViewController(platform::ViewController *parent) override;
    void didMoveToParentViewController(platform::ViewController *parent) override;

    // Taken out of the tab bar or navigation it stood in and not put back: the screen may
    // still hear notifications, but it is no one's to show and has nothing to fetch.
    bool isDropped() const { return m_dropped; }
    // Called each time the screen is taken out of its container.
    virtual void wasDropped() {}

private:
    bool m_dropped = false;
};
