#pragma once

// What a reply of the cookbook service ("weekRecipe", "theweeks") tells a screen: records
// to show, a refusal with the service's text, or a failure. Both operations answer
// {"result": "success" or another value, "msg": the records on success, else a text}.
//
//   const CookbookReply reply = CookbookReply::read(SoapCall::readReplyObject(request, "weekRecipe"));
//   if (reply.kind == CookbookReply::Kind::Loaded) ... reply.records ...
//   else ProgressHUD::showError(reply.errorText());

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class CookbookReply {
public:
    enum class Kind { Failed, Refused, Loaded };

    Kind kind = Kind::Failed;
    // The service's text of a refusal.
    QString message;
    // The elements of "msg" of a success, in reply order.
    QVariantList records;

    static const QString kFailureText;

    // From the reply's JSON object: none or an empty one, or a success whose "msg" is not
    // an array, is a failure.
    static CookbookReply read(const std::optional<QVariantMap> &reply);
    // From the raw body of a SOAP reply and its operation.
    static CookbookReply fromBody(const QByteArray &body, const QString &operation);

    // What the HUD says when nothing is loaded.
    QString errorText() const { return kind == Kind::Refused ? message : kFailureText; }
};
