#include "album/BabyPhotoPublishViewController.h"

BabyPhotoPublishViewController::BabyPhotoPublishViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("宝宝相册"), QStringLiteral("发布照片即将开放"), parent)
{
}
