#include "info/ArticleListViewController.h"

ArticleListViewController::ArticleListViewController(const QString &title, const QString &emptyText, QObject *parent)
    : EmptyStateViewController(title, emptyText, parent)
{
}
