#include "album/MyShareViewController.h"

MyShareViewController::MyShareViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("我的相册"), QStringLiteral("相册里还没有照片"), parent)
{
}
