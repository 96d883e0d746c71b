#include "album/BabyPhotoPublishViewController.h"

BabyPhotoPublishViewController::BabyPhotoPublishViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("宝宝相册"), QStringLiteral("照片还不能在这里发布"), parent)
{
}
