#include "comments/PublishTeacherCommentViewController.h"

PublishTeacherCommentViewController::PublishTeacherCommentViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("教师点评"), QStringLiteral("点评还不能在这里发布"), parent)
{
}
