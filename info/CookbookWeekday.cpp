/*
 * Gives today's day index and the day names in the same order: a Wednesday has index (4 + 5) % 7 =
 * 2, where names() holds "周三".
 */
#include "info/CookbookWeekday.h"

#include "platform/ui/Application.h"

int CookbookWeekday::todayIndex()
{
    return dayIndex(platform::Application::shared().now().date());
}

QStringList CookbookWeekday::names()
{
    return {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
            QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
}
