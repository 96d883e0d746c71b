/*
 * Gives a screen its shared look on load and reports its page view to analytics as it appears and
 * disappears. It also follows its own moves between containers: getting a parent clears the
 * dropped flag, losing one sets it and calls a hook that subclasses can override. Overrides of
 * these lifecycle methods have to call this class, or the begin and end reports and the flag go
 * out of step.
 */
#include "core/UniversalViewController.h"

#include "core/Palette.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

const QString UniversalViewController::kAnalyticsPage = QStringLiteral("PageOne");

UniversalViewController::UniversalViewController(QObject *parent)
    : ViewController(parent)
{
}

UniversalViewController::UniversalViewController(const QString &nibName, QObject *parent)
    : ViewController(nibName, parent)
{
}

void UniversalViewController::viewDidLoad()
{
    // A screen always shows the status bar, whatever the screen before it did.
    platform::Application::shared().setStatusBarHidden(false, false);
    view()->setBackgroundColor(Palette::screenBackground());
    ViewController::viewDidLoad();
}

void UniversalViewController::initNavigationItem(const QString &title)
{
    navigationItem()->setTitleView(titleLabel(title, Palette::titleFont()));
}

platform::Label *UniversalViewController::titleLabel(const QString &title, const QFont &font)
{
    auto *label = new platform::Label(QRectF(QPointF(0, 0), Palette::titleLabelSize()), title);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Palette::titleText());
    label->setFont(font);
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

void UniversalViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    platform::Analytics::shared().beginLogPageView(kAnalyticsPage);
}

void UniversalViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    platform::Analytics::shared().endLogPageView(kAnalyticsPage);
}

void UniversalViewController::willMoveToParentViewController(platform::ViewController *parent)
{
    ViewController::willMoveToParentViewController(parent);
    // Cleared already at the will stage, so a screen being put back no longer counts as dropped by
    // the time the move completes.
    if (parent)
        m_dropped = false;
}

void UniversalViewController::didMoveToParentViewController(platform::ViewController *parent)
{
    ViewController::didMoveToParentViewController(parent);
    if (parent)
        return;
    // Set before the hook runs, so an override of wasDropped() already sees isDropped() return
    // true.
    m_dropped = true;
    wasDropped();
}
