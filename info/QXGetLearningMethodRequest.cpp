/*
 * Asks for one page of articles and turns the reply into a result for the caller. startRun() sends
 * the public fields as arguments, so they must be set before it. requestFinished() has
 * LearningMethodReply::read() judge the body, copies the outcome into the request and only then
 * ends it as finished or failed.
 */
#include "info/QXGetLearningMethodRequest.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>

const QString QXGetLearningMethodRequest::kPath = QStringLiteral("/public/studyMethod");

LearningMethodReply LearningMethodReply::read(const QByteArray &body)
{
    LearningMethodReply reply;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return reply;
    const QVariantMap object = document.toVariant().toMap();
    // Set before the code is checked, so a refusal still carries its code and messages to the
    // caller.
    reply.parsed = true;
    reply.code = HXJModel::toIntegerWithJsonValue(object.value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(object.value(QStringLiteral("msg")));
    reply.desc = HXJModel::toStringWithJsonValue(object.value(QStringLiteral("desc")));
    if (reply.code != 200)
        return reply;
    const QVariantMap result = HXJModel::toDictionaryWithJsonValue(object.value(QStringLiteral("result")))
                                   .value_or(QVariantMap());
    // A "result" of {} leaves this invalid, and the reply is accepted with its articles missing;
    // {"lists": null} returns below without being accepted.
    const QVariant lists = result.value(QStringLiteral("lists"));
    // A "lists" of null is a refusal; no "lists" at all is an answer without articles.
    if (lists.isValid() && HXJModel::isNilOrNull(lists))
        return reply;
    reply.accepted = true;
    reply.totalpage = HXJModel::toStringWithJsonValue(result.value(QStringLiteral("totalpage")));
    if (const auto array = HXJModel::toArrayWithJsonValue(lists)) {
        QList<QVariantMap> articles;
        articles.reserve(array->size());
        // An unusable element becomes an empty map instead of being dropped, so positions match
        // the reply.
        for (const QVariant &element : *array)
            articles.append(HXJModel::toDictionaryWithJsonValue(element).value_or(QVariantMap()));
        reply.lists = std::move(articles);
    }
    return reply;
}

void QXGetLearningMethodRequest::startRun()
{
    // Page 1 always sends an empty total, even if the field holds one.
    setArgument(QStringLiteral("totalpage"), pageNum == 1 ? QString() : totalpage);
    setArgument(QStringLiteral("pageNum"), QString::number(pageNum));
    setArgument(QStringLiteral("pageSize"), QString::number(pageSize));
    setArgument(QStringLiteral("sortType"), sortType);
    // The articles live on the first host only, whatever the user's province.
    setUrlString(serverUrl(platform::Server::Json, kPath));
    startWithType(RequestSendTypeGet);
}

void QXGetLearningMethodRequest::requestFinished()
{
    const LearningMethodReply reply = LearningMethodReply::read(responseData());
    // A body that is no JSON object leaves the code and messages untouched.
    if (reply.parsed) {
        setResultCode(reply.code);
        setResultMsg(reply.msg);
        setExceptionDesc(reply.desc);
    }
    if (reply.accepted) {
        totalpage = reply.totalpage;
        learningMethodArr = reply.lists;
    }
    // Must stay last, so that the articles and the total are stored before the request reports its
    // end.
    finishOrFail(reply.accepted);
}
