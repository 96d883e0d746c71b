#include "pickup/PickChildrenViewController.h"

PickChildrenViewController::PickChildrenViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("接送"), QStringLiteral("今天还没有接送记录"), parent)
{
}
