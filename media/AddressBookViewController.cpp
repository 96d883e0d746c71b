#include "media/AddressBookViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

AddressBookViewController::AddressBookViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("通讯录"));
}

void AddressBookViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("通讯录还没有联系人"));
}
