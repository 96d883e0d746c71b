/*
 * Handles the SOAP call that sets or withdraws a user's praise of an item: it checks the user and
 * the fields, then writes to the data store.
 */
#include "tools/devserver/PraiseRoutes.h"

#include "tools/devserver/DevServer.h"

namespace devserver {

namespace {

// Code 0 reports success and 1 a refusal, whose cause is told only by the message.
QJsonObject resultCode(int code, const QString &message)
{
    return {{QStringLiteral("ResultCode"), code}, {QStringLiteral("ResultMsg"), message}};
}

// "ISClick" is the item's state before the tap: "0" adds the praise, "1" withdraws it.
QJsonObject clickUp(DevServer &server, const SoapCall &call)
{
    const QString type = call.field("Type");
    const QString click = call.field("ISClick");
    const QString itemId = call.field("FORGINID");
    const QString creator = call.field("Creater");
    if (!server.store().accountByUserId(creator))
        return resultCode(1, QStringLiteral("用户不存在"));
    // Both fields must hold a known value, so nothing is stored for an unknown type or state.
    if (itemId.isEmpty() || (type != QLatin1String("002") && type != QLatin1String("003"))
        || (click != QLatin1String("0") && click != QLatin1String("1")))
        return resultCode(1, QStringLiteral("参数不正确"));
    const bool on = click == QLatin1String("0");
    // The wanted state is passed, not a toggle, so a repeated request asks for the same state.
    server.store().setPraise(type, itemId, creator, on);
    return resultCode(0, on ? QStringLiteral("点赞成功") : QStringLiteral("已取消点赞"));
}

} // namespace

void PraiseRoutes::install(DevServer &server)
{
    server.soap().add(QStringLiteral("PersonCenterService.asmx"), QStringLiteral("ClickUpOperate"), server.bound(clickUp));
}

} // namespace devserver
