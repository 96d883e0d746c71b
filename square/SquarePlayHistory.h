#pragma once

// The one writer of the play history (SettingData::historyArray, saved under "history").
// Every screen that adds or removes entries goes through here, so the three add rules and
// the two removal writes exist once.
//
// Entries are kept in the form the settings file holds them (JSON nulls dropped at every
// depth), so an entry compares the same before and after a restart; numbers compare by
// value (5 and 5.0 are equal).

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class SquarePlayHistory {
public:
    // A resource of "/rvq/resources_share": appended unless an entry has the same
    // "ResourceId" compared as text; entries without one never match. True when added.
    static bool addResourceEntry(const QVariantMap &item);
    // A classroom video: its null members dropped, appended unless an equal entry exists.
    static bool addClassroomEntry(const QVariantMap &item);
    // A video of the classroom sections: the two streaming members as text ("(null)" when
    // the item lacks one), then the classroom rule.
    static bool addSectionEntry(const QVariantMap &item);

    // Only "MP4" entries are videos; everything else counts as audio.
    static bool isVideoEntry(const QVariant &entry);
    // The recently-played screen's write: what is left of the kind it shows, followed by
    // every entry of the other kind.
    static void writeRemainingOfKind(bool videos, const QVariantList &remainingShown);
    // The older grid's write: its own list as it stands.
    static void writeList(const QVariantList &entries);

    // --- helpers, public for tests
    // The entry as the settings file will hold it.
    static QVariant storedForm(const QVariant &value);
    // Deep equality with numbers compared by value.
    static bool sameValue(const QVariant &a, const QVariant &b);
    static QVariantMap sectionEntry(const QVariantMap &item);

private:
    static bool appendUnlessEqual(const QVariantMap &entry);
};
