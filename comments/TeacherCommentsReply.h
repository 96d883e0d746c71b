#pragma once

// What a reply of the teacher comments service tells the comments list: a page of posts
// ("theComments"), a done deletion with its text ("deleteReply"), a refusal with the
// service's text, or a failure (no reply, not XML, no result node, no JSON object, an
// empty object). Both operations answer {"result": "success" or another value, "msg": the
// posts or a text}.
//
//   const auto reply = TeacherCommentsReply::fromBody(request.responseData(), "theComments");
//   if (reply.kind == TeacherCommentsReply::Kind::Loaded) ... reply.posts ...

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class TeacherCommentsReply {
public:
    enum class Kind { Failed, Refused, Loaded };

    Kind kind = Kind::Failed;
    // The service's text: of a refusal, or of a done deletion.
    QString message;
    // A loaded page's posts in reply order; an element that is no object is left out, and
    // a "msg" that is no list is an empty page.
    QList<QVariantMap> posts;

    static TeacherCommentsReply read(const std::optional<QVariantMap> &reply);
    static TeacherCommentsReply fromBody(const QByteArray &body, const QString &operation);
};
