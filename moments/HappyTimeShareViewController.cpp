#include "moments/HappyTimeShareViewController.h"

HappyTimeShareViewController::HappyTimeShareViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("我的分享"), QStringLiteral("还没有分享过家园圈"), parent)
{
}
