#include "info/CooKBookViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

CooKBookViewController::CooKBookViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("每周食谱"));
}

void CooKBookViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("本周食谱还未发布"));
}
