#include "pickup/SafePickUpViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

SafePickUpViewController::SafePickUpViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("接送"));
}

void SafePickUpViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("今天还没有接送记录"));
}
