/*
 * Stores a title and a text at construction and, once the view loads, puts them into the
 * navigation item and an empty-state view.
 */
#include "widgets/EmptyStateViewController.h"

#include "core/EmptyStateView.h"
#include "platform/ui/View.h"

EmptyStateViewController::EmptyStateViewController(const QString &title, const QString &emptyText, QObject *parent)
    : UniversalViewController(parent)
    , m_emptyText(emptyText)
{
    setTitle(title);
}

void EmptyStateViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), m_emptyText);
}
