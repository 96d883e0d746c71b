/*
 * Sends a verification code that the caller can compare with later input. startRun() settles
 * validataCode before the message is built, so the text sent and the field hold the same code. The
 * reply only decides between success and failure and leaves the code alone.
 */
#include "core/requests/QXSendValidataCodeRequest.h"

#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"

#include <QDateTime>
#include <QRandomGenerator>

void QXSendValidataCodeRequest::startRun()
{
    // A code that is already set is kept, so starting the same object again sends the same code.
    if (validataCode.isEmpty())
        validataCode = generateValidataCode();
    startRunJZ();
}

QString QXSendValidataCodeRequest::generateValidataCode()
{
    // The remainder keeps the last six digits: 12345678 gives "345678", while 5000042 gives "42",
    // not "000042".
    return QString::number(QRandomGenerator::system()->generate() % 1000000u);
}

QString QXSendValidataCodeRequest::messageWithCode(const QString &code)
{
    return QStringLiteral("尊敬的用户 : %1是您本次的短信验证码，30分钟内有效。").arg(code);
}

void QXSendValidataCodeRequest::startRunJZ()
{
    setArgument(QStringLiteral("StreamingNo"), BwkKit::tradeNo());
    setArgument(QStringLiteral("TimeStamp"), CommonKit::yyyyMMddHHmmssWithDate(QDateTime::currentDateTime()));
    setArgument(QStringLiteral("PhoneNum"), phoneNumber);
    setArgument(QStringLiteral("Content"), messageWithCode(validataCode));
    // The gateway's account comes from build configuration and is never printed.
    setArgument(QStringLiteral("AppId"), platform::Config::key(platform::Key::SmsAppId));
    setArgument(QStringLiteral("AppPWD"), platform::Config::key(platform::Key::SmsAppPwd));
    setUrlString(serverUrl(platform::Server::Sms, QStringLiteral("/rvq_cap/short_message")));
    startWithType(RequestSendTypePostJsonInfo);
}

void QXSendValidataCodeRequest::requestFinished()
{
    requestFinishedJZ();
}

void QXSendValidataCodeRequest::requestFinishedJZ()
{
    // The gateway has its own names for code and message, and its success is 0, not 200. The reply
    // is tested first because the next term dereferences it.
    const auto reply = readEnvelope(QStringLiteral("State"), QStringLiteral("ResMsg"));
    // A reply without "State" is not an answer of the gateway, whatever else it holds.
    finishOrFail(reply && reply->contains(QStringLiteral("State")) && ResultCode() == 0);
}
