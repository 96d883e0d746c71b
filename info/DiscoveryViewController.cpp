#include "info/DiscoveryViewController.h"

DiscoveryViewController::DiscoveryViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("发现"), QStringLiteral("更多精彩内容即将上线"), parent)
{
}
