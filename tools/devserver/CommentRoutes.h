#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace devserver {

class DevServer;

// The reply threads of teacher comments, album posts and moment posts: loading a post with
// its replies and the three writes ("createReply", "publishComment", "replyComment"); and
// the teacher comments list: a class's posts a page at a time ("theComments") and deleting
// an own post or reply ("deleteReply").
class CommentRoutes {
public:
    static void install(DevServer &server);
    // The comments' pictures, as (name, PNG) pairs.
    static QList<QPair<QString, QByteArray>> pictures();
    // The class a list is asked for: a teacher's own class ("type" "10", `entryId` a class
    // id), or the class of a parent's own child ("20", `entryId` a class-role id); nothing
    // for anyone else.
    static std::optional<QString> classOf(DevServer &server, const QString &userId, const QString &type,
                                          const QString &entryId);
};

} // namespace devserver
