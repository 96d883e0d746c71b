/*
 * Reads a publish answer into a struct that starts as a refusal, so the early return already
 * reports failure.
 */
#include "album/BabyAlbumPublishReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

#include <QVariantMap>

BabyAlbumPublishReply BabyAlbumPublishReply::read(const QByteArray &body)
{
    BabyAlbumPublishReply reply;
    const QVariant json = SoapCall::readResult(body, QString::fromLatin1(kOperation) + QStringLiteral("Result"));
    if (json.typeId() != QMetaType::QVariantMap)
        return reply;
    const QVariantMap object = json.toMap();
    // Only the exact text "success" counts as published; a missing "result" does not.
    reply.published = object.value(QStringLiteral("result")).toString() == QLatin1String("success");
    reply.msg = HXJModel::toStringWithJsonValue(object.value(QStringLiteral("msg")));
    return reply;
}
