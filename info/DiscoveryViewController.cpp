#include "info/DiscoveryViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

DiscoveryViewController::DiscoveryViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("发现"));
}

void DiscoveryViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("更多精彩内容即将上线"));
}
