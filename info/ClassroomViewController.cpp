#include "info/ClassroomViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

ClassroomViewController::ClassroomViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("接送"));
}

void ClassroomViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("学习资讯正在准备中"));
}
