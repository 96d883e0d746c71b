#pragma once

// The teacher's pick-up list grouped by the initial of each child's name: a lower-case
// Latin letter for a name beginning with one (either case), the pinyin initial for a name
// beginning with a common Han character, "#" for everything else. Keys sort as plain
// strings ("#" first); children keep the reply's order inside their key; a child without
// a name is in no section.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct SafePickUpSections {
    QStringList allKeys;
    QHash<QString, QVariantList> seperateDict;

    // The key of a name; "" for an empty name.
    static QString keyOf(const QString &name);
    static SafePickUpSections group(const QVariantList &children);
    // The 26 index titles "a" to "z".
    static QStringList indexTitles();

    int rowCount(int section) const;
    QVariantList children(int section) const;
    // Where the index bar's `title` jumps: its section, the first section when it has none.
    int sectionForIndexTitle(const QString &title) const;
};
