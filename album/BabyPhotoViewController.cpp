#include "album/BabyPhotoViewController.h"

BabyPhotoViewController::BabyPhotoViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("班级圈"), QStringLiteral("班级圈还没有照片"), parent)
{
}
