#include "comments/TeacherCommentViewController.h"

TeacherCommentViewController::TeacherCommentViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("教师点评"), QStringLiteral("还没有教师点评"), parent)
{
}
