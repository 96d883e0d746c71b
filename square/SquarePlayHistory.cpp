/*
 * Adds to, filters and replaces the play history held in the shared SettingData. Each change
 * builds a complete new list and hands it over through one write function. The adding methods
 * differ in what counts as a duplicate: resource entries are compared by "ResourceId", classroom
 * and section entries by their whole content. The latter two first bring the entry into a fixed
 * shape, then share the same compare-and-append step.
 */
#include "square/SquarePlayHistory.h"

#include "core/SettingData.h"
#include "core/foundation/HXJModel.h"
#include "platform/foundation/Plist.h"
#include "square/ResourceItems.h"

namespace {

// Booleans are left out on purpose of the comparison: true and 1 have different types and stay
// different in sameValue.
bool playHistoryIsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A null "ResourceId" is gone once saved, so it counts as missing from the start.
bool playHistoryHasResourceId(const QVariantMap &dict)
{
    return !HXJModel::isNilOrNull(dict.value(QStringLiteral("ResourceId")));
}

// Replaces the whole history, so callers must pass every entry that is to survive.
void playHistoryWrite(const QVariantList &entries)
{
    SettingData::sharedSettingData().upDateHistoryArray(entries);
}

} // namespace

// Sends the value through a property list and back, which gives it the types it will have once
// saved and reloaded. A value that cannot be serialized yields an invalid QVariant.
QVariant SquarePlayHistory::storedForm(const QVariant &value)
{
    const QByteArray plist = platform::Plist::serialize(value);
    if (plist.isEmpty())
        return {};
    return platform::Plist::parse(plist);
}

// Compares by content, ignoring the width of number types: an int 3 equals a long long 3 and a
// double 3.0, but not the text "3". Maps and lists are compared member by member with the same
// rule.
bool SquarePlayHistory::sameValue(const QVariant &a, const QVariant &b)
{
    if (playHistoryIsNumber(a) && playHistoryIsNumber(b)) {
        const bool aInteger = a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float;
        const bool bInteger = b.typeId() != QMetaType::Double && b.typeId() != QMetaType::Float;
        // Integers are not compared as doubles, because doubles lose precision above 2^53:
        // 9007199254740993 would equal 9007199254740992.
        if (aInteger && bInteger)
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap am = a.toMap(), bm = b.toMap();
        if (am.size() != bm.size())
            return false;
        // With equal sizes, finding each key of one map in the other proves the key sets are the
        // same. A missing key is a difference, even against a null value.
        for (auto it = am.cbegin(); it != am.cend(); ++it) {
            const auto other = bm.constFind(it.key());
            if (other == bm.cend() || !sameValue(it.value(), other.value()))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList al = a.toList(), bl = b.toList();
        if (al.size() != bl.size())
            return false;
        for (qsizetype i = 0; i < al.size(); ++i) {
            if (!sameValue(al.at(i), bl.at(i)))
                return false;
        }
        return true;
    }
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

// Returns false and leaves the history untouched when the id is already there, so a replayed entry
// keeps its old place. An item without an id skips the check and is appended each time.
bool SquarePlayHistory::addResourceEntry(const QVariantMap &item)
{
    const QString id = SquareResourceItem(item).resourceId();
    const QVariantList history = SettingData::sharedSettingData().historyArray;
    if (playHistoryHasResourceId(item)) {
        for (const QVariant &entry : history) {
            const QVariantMap dict = entry.toMap();
            if (playHistoryHasResourceId(dict) && SquareResourceItem(dict).resourceId() == id)
                return false;
        }
    }
    QVariantList copy = history;
    copy.append(storedForm(item));
    playHistoryWrite(copy);
    return true;
}

bool SquarePlayHistory::appendUnlessEqual(const QVariantMap &entry)
{
    const QVariant stored = storedForm(entry);
    QVariantList copy = SettingData::sharedSettingData().historyArray;
    for (const QVariant &existing : std::as_const(copy)) {
        // Existing entries are converted too, since writeList passes entries on without conversion
        // and their types could differ from the stored form.
        if (sameValue(storedForm(existing), stored))
            return false;
    }
    copy.append(stored);
    playHistoryWrite(copy);
    return true;
}

// Null members are dropped before comparing, so {a: 1, b: null} matches an entry saved as {a: 1}.
bool SquarePlayHistory::addClassroomEntry(const QVariantMap &item)
{
    QVariantMap cleaned;
    for (auto it = item.cbegin(); it != item.cend(); ++it) {
        if (!HXJModel::isNilOrNull(it.value()))
            cleaned.insert(it.key(), it.value());
    }
    return appendUnlessEqual(cleaned);
}

// Both address keys are present in the result whether or not the item had them; other members pass
// through unchanged.
QVariantMap SquarePlayHistory::sectionEntry(const QVariantMap &item)
{
    QVariantMap entry = item;
    for (const QString &key : {QStringLiteral("Res_address_m3u8"), QStringLiteral("Res_image_m3u8")}) {
        const QVariant value = item.value(key);
        // The text form the screens have always stored: "(null)" for a member that is not there.
        entry.insert(key, HXJModel::isNilOrNull(value) ? QStringLiteral("(null)")
                                                       : HXJModel::toStringWithJsonValue(value));
    }
    return entry;
}

bool SquarePlayHistory::addSectionEntry(const QVariantMap &item)
{
    return appendUnlessEqual(sectionEntry(item));
}

bool SquarePlayHistory::isVideoEntry(const QVariant &entry)
{
    return SquareResourceItem(entry.toMap()).isVideo();
}

// Puts the remaining entries of one kind first, then the other kind in its old order. With history
// A1 V1 A2 V2, videos true and V2 remaining, the result is V2 A1 A2. An empty list removes the
// whole kind.
void SquarePlayHistory::writeRemainingOfKind(bool videos, const QVariantList &remainingShown)
{
    QVariantList next = remainingShown;
    for (const QVariant &entry : std::as_const(SettingData::sharedSettingData().historyArray)) {
        if (isVideoEntry(entry) != videos)
            next.append(entry);
    }
    playHistoryWrite(next);
}

// Overwrites both kinds with the given list, without a duplicate check.
void SquarePlayHistory::writeList(const QVariantList &entries)
{
    playHistoryWrite(entries);
}
