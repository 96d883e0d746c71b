#include "pickup/PickChildrenViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

PickChildrenViewController::PickChildrenViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("接送"));
}

void PickChildrenViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("今天还没有接送记录"));
}
