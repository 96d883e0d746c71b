#pragma once

#include "platform/ui/ViewController.h"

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

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
