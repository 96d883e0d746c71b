/*
 * Groups the reply's children in one pass and then answers the table's questions. A section number
 * is a position in allKeys, which leads to the children in seperateDict, so the two must be
 * changed together.
 */
#include "pickup/SafePickUpSections.h"

#include "pickup/ChildPickUpRecord.h"
#include "widgets/PinyinInitial.h"

#include <QChar>

#include <algorithm>

QString SafePickUpSections::keyOf(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QChar first = name.at(0).toLower();
    if (first >= QLatin1Char('a') && first <= QLatin1Char('z'))
        return QString(first);
    return QString(QLatin1Char(pinyinInitialOfCharacter(name.at(0).unicode())));
}

SafePickUpSections SafePickUpSections::group(const QVariantList &children)
{
    SafePickUpSections out;
    for (const QVariant &child : children) {
        const QString key = keyOf(ChildPickUpRecord::name(child.toMap()));
        if (key.isEmpty())
            continue;
        out.seperateDict[key].append(child);
    }
    // The hash gives its keys in no set order; sorting makes section numbers predictable.
    out.allKeys = out.seperateDict.keys();
    std::sort(out.allKeys.begin(), out.allKeys.end());
    return out;
}

QStringList SafePickUpSections::indexTitles()
{
    QStringList titles;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        titles.append(QString(QLatin1Char(letter)));
    return titles;
}

int SafePickUpSections::rowCount(int section) const
{
    return int(children(section).size());
}

QVariantList SafePickUpSections::children(int section) const
{
    // A section out of range yields an empty key, which group never stores, so the answer is an
    // empty list.
    return seperateDict.value(allKeys.value(section));
}

int SafePickUpSections::sectionForIndexTitle(const QString &title) const
{
    return std::max(0, int(allKeys.indexOf(title)));
}
