#include "app/MainBWKViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

MainBWKViewController::MainBWKViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("我的"));
}

void MainBWKViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("登录后可查看个人信息"));
}
