#include "info/SettingCentreViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

SettingCentreViewController::SettingCentreViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("设置"));
}

void SettingCentreViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("暂时没有可设置的项目"));
}
