#include "info/ParentingCollectionViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

ParentingCollectionViewController::ParentingCollectionViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("育儿宝典"));
}

void ParentingCollectionViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("还没有育儿文章"));
}
