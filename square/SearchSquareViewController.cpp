#include "square/SearchSquareViewController.h"

SearchSquareViewController::SearchSquareViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("搜索"), QStringLiteral("搜索学习资源，即将上线"), parent)
{
}
