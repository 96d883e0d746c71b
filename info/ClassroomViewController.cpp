#include "info/ClassroomViewController.h"

ClassroomViewController::ClassroomViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("接送"), QStringLiteral("学习资讯正在准备中"), parent)
{
}
