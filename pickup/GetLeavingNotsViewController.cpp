#include "pickup/GetLeavingNotsViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

GetLeavingNotsViewController::GetLeavingNotsViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("请假列表"));
}

void GetLeavingNotsViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("暂时没有请假记录"));
}
