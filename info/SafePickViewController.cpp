#include "info/SafePickViewController.h"

SafePickViewController::SafePickViewController(QObject *parent)
    : ArticleListViewController(QStringLiteral("安全资讯"), QStringLiteral("还没有安全资讯"), parent)
{
}
