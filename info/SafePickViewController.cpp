#include "info/SafePickViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

SafePickViewController::SafePickViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("安全资讯"));
}

void SafePickViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("还没有安全资讯"));
}
