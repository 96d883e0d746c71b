#pragma once

// A class moment as the moment lists carry it: a dictionary used as it comes (the feed
// changes its posts in place), with the readers of the keys the screens need. Entries of
// "pics", "attachments" and "comments" that are not objects are dropped when a page is
// read, so a row index always finds its entry.
//
//   const auto page = HappyMomentRecord::readPage(body);
//   if (page.accepted) show(page.lists.value_or(QVariantList()));

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class HappyMomentRecord {
public:
    // What a page reply says. Accepted for code 200 only; "lists" is nothing when "result"
    // is not an object or "lists" not an array (an empty page either way).
    struct Page {
        bool isObject = false;
        bool accepted = false;
        qint64 code = 0;
        QString msg;
        std::optional<QVariantList> lists;
    };
    static Page readPage(const QByteArray &body);
    // One post of a page with its arrays cleaned; nothing for an entry that is no object.
    static std::optional<QVariantMap> readPost(const QVariant &entry);

    static QString postId(const QVariantMap &post);
    static QString title(const QVariantMap &post);
    static QVariantList pics(const QVariantMap &post);
    static QVariantList attachments(const QVariantMap &post);
    static QVariantList comments(const QVariantMap &post);
    // "picurl" of each "pics" entry, "atturl" of each "attachments" entry.
    static QStringList pictureUrls(const QVariantMap &post);
    static QStringList attachmentUrls(const QVariantMap &post);
    // The first attachment is the video when its address holds ".mp4".
    static bool isVideoPost(const QVariantMap &post);
    static QString isClick(const QVariantMap &post);
    static qint64 clickCount(const QVariantMap &post);
    // Whether the post carries "clickcount" at all (any value, 0 included).
    static bool hasClickCount(const QVariantMap &post);
};
