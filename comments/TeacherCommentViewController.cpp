#include "comments/TeacherCommentViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

TeacherCommentViewController::TeacherCommentViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("教师点评"));
}

void TeacherCommentViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("还没有教师点评"));
}
