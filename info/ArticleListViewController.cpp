#include "info/ArticleListViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

ArticleListViewController::ArticleListViewController(const QString &title, const QString &emptyText, QObject *parent)
    : UniversalViewController(parent)
    , m_emptyText(emptyText)
{
    setTitle(title);
}

void ArticleListViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), m_emptyText);
}
