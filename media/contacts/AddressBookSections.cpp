/*
 * Groups a flat contact list into sections under sorted keys, finds contacts by name and turns an
 * index title into a section number.
 */
#include "media/contacts/AddressBookSections.h"

#include "pickup/SafePickUpSections.h"

#include <algorithm>

AddressBookSections AddressBookSections::group(const QList<QXAddressBookInfo> &contacts)
{
    AddressBookSections out;
    for (const QXAddressBookInfo &contact : contacts) {
        const QString key = SafePickUpSections::keyOf(contact.name);
        if (!key.isEmpty())
            out.seperateDict[key].append(contact);
    }
    out.allKeys = out.seperateDict.keys();
    // A hash gives its keys in no fixed order, so sorting is what makes the section numbers
    // dependable.
    std::sort(out.allKeys.begin(), out.allKeys.end());
    return out;
}

QList<QXAddressBookInfo> AddressBookSections::search(const QList<QXAddressBookInfo> &contacts, const QString &text)
{
    QList<QXAddressBookInfo> found;
    for (const QXAddressBookInfo &contact : contacts) {
        if (contact.name.contains(text, Qt::CaseSensitive))
            found.append(contact);
    }
    return found;
}

int AddressBookSections::sectionForIndexTitle(const QString &title) const
{
    // With the keys A and C, title C gives 1, while B gives -1, which is raised to 0.
    return std::max(0, int(allKeys.indexOf(title)));
}
