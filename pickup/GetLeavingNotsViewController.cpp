#include "pickup/GetLeavingNotsViewController.h"

GetLeavingNotsViewController::GetLeavingNotsViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("请假列表"), QStringLiteral("暂时没有请假记录"), parent)
{
}
