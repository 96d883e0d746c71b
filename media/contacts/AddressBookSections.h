#pragma once

// The address book's contacts in sections by the initial of the name, keyed as the
// pick-up list keys its children; a contact without a name is in no section.

#include "media/contacts/QXAddressBookInfo.h"

#include <QHash>
#include <QList>
#include <QStringList>

struct AddressBookSections {
    QStringList allKeys;
    QHash<QString, QList<QXAddressBookInfo>> seperateDict;

    static AddressBookSections group(const QList<QXAddressBookInfo> &contacts);
    // Contacts whose name contains `text` (case-sensitive, no pattern).
    static QList<QXAddressBookInfo> search(const QList<QXAddressBookInfo> &contacts, const QString &text);

    QList<QXAddressBookInfo> contacts(int section) const { return seperateDict.value(allKeys.value(section)); }
    // The index bar's `title` jumps to its section, or to the first one when it has none.
    int sectionForIndexTitle(const QString &title) const;
};
