#include "square/SquareListsHistoryViewController.h"

SquareListsHistoryViewController::SquareListsHistoryViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("最近播放"), QStringLiteral("还没有播放过的资源"), parent)
{
}
