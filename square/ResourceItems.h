#pragma once

// Read-only views over the dictionaries the resource service answers with. The dictionary
// stays what the app keeps (the play history stores it as it came); the views only give
// typed reads through the tolerant converters, so a missing or mistyped member reads "".

#include <QString>
#include <QStringList>
#include <QVariantMap>

// One element of the "/rvq/resources_share" reply.
class SquareResourceItem {
public:
    explicit SquareResourceItem(QVariantMap dict = {}) : m_dict(std::move(dict)) {}

    const QVariantMap &dictionary() const { return m_dict; }
    QString resourceId() const;
    QString resourceName() const;
    QString resourceUrl() const;
    QString resourceIcon() const;
    QString extensionName() const;
    QString duration() const;
    // The count of plays as decimal text.
    QString browseCount() const;
    // Whether the address ends in "mp4", which plays straight from the address.
    bool playsFromAddress() const;
    // Only "MP4" counts as a video; everything else (audio, "SWF", none) does not.
    bool isVideo() const;

private:
    QVariantMap m_dict;
};

// One element of the "res" list of "/rvq/client_video".
class ClassroomVideoItem {
public:
    explicit ClassroomVideoItem(QVariantMap dict = {}) : m_dict(std::move(dict)) {}

    const QVariantMap &dictionary() const { return m_dict; }
    QString resourceName() const;
    QString resLength() const;
    QString resImage() const;
    QString resAddress() const;
    QString browseCount() const;
    QString total() const;
    QString resAddressM3u8() const;
    QString resImageM3u8() const;

private:
    QVariantMap m_dict;
};

// The text that selects resource categories: one category is its path of species codes
// joined by "," and closed by ";"; several are joined by "|" for "/rvq/resources_share"
// and by "*" for "/rvq/client_video".
class ResourceSpeciesList {
public:
    // "T11,T028,T0112;" for {"T11", "T028", "T0112"}.
    static QString category(const QStringList &path);
    static QString forResourcesShare(const QStringList &categories);
    static QString forClientVideo(const QStringList &categories);
    // The nine early-education categories, in the service's order.
    static const QStringList &earlyEducationCategories();
    // The five classroom categories of the keyword video search, in the order it sends them.
    static const QStringList &classroomSearchCategories();
};
