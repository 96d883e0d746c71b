#include "info/CooKBookViewController.h"

CooKBookViewController::CooKBookViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("每周食谱"), QStringLiteral("本周食谱还未发布"), parent)
{
}
