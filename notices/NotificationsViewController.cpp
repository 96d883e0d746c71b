#include "notices/NotificationsViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

NotificationsViewController::NotificationsViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("班级通知"));
}

void NotificationsViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("暂时没有班级通知"));
}
