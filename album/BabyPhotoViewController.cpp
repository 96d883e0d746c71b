#include "album/BabyPhotoViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

BabyPhotoViewController::BabyPhotoViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("班级圈"));
}

void BabyPhotoViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("班级圈还没有照片"));
}
