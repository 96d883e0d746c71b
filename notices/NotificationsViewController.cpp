#include "notices/NotificationsViewController.h"

NotificationsViewController::NotificationsViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("班级通知"), QStringLiteral("暂时没有班级通知"), parent)
{
}
