#include "info/SettingCentreViewController.h"

SettingCentreViewController::SettingCentreViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("设置"), QStringLiteral("暂时没有可设置的项目"), parent)
{
}
