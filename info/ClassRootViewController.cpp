/*
 * Passes two page names to the shared pager, which does the rest.
 */
#include "info/ClassRootViewController.h"

ClassRootViewController::ClassRootViewController(const QRectF &frame, QWidget *parent)
    : RootScrollView(frame, {QStringLiteral("育儿经验"), QStringLiteral("安全资讯")}, false, parent)
{
}
