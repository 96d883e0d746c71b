/*
 * Supplies the empty-state screen with its title and no-contacts message.
 */
#include "media/AddressBookViewController.h"

AddressBookViewController::AddressBookViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("通讯录"), QStringLiteral("通讯录还没有联系人"), parent)
{
}
