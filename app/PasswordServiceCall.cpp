/*
 * Carries the password screens' SOAP calls from construction to the message the user sees. A
 * screen makes a request, sends it with a callback, and in that callback passes the result of
 * readReply to one of the show functions. An empty reply object is the shared sign for "nothing
 * usable" and leads to one general error text.
 */
#include "app/PasswordServiceCall.h"

#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ProgressHUD.h"

#include <QPointer>

using namespace platform;

const QString PasswordServiceCall::kServiceFile = QStringLiteral("UserInterface.asmx");
const QByteArray PasswordServiceCall::kContentType = "text/xml;charset=utf-8";

namespace {

const QString kNoUsableReply = QStringLiteral("网络请求失败，请您重试");

} // namespace

HttpRequestPtr PasswordServiceCall::make(const QString &url, const QString &operation, const SoapFields &fields,
                                         const QString &tag, QObject *owner)
{
    HttpRequestPtr request = SoapCall::request(url, operation, fields, kContentType);
    request->setTag(tag);
    // The tag is stored a second time here because ModifyPasswordViewController picks its reply
    // handling by the "name" entry.
    request->setUserInfo({{QStringLiteral("name"), tag}});
    request->setOwner(owner);
    return request;
}

void PasswordServiceCall::send(const HttpRequestPtr &request, QObject *screen,
                               std::function<void(HttpRequest &)> finished, bool synchronous)
{
    // Both callbacks are set before the start, since a synchronous call returns only after the
    // reply. The guard drops a reply whose screen is gone; the failure callback needs none, as it
    // uses no screen.
    request->setFinishedCallback([guard = QPointer<QObject>(screen), finished = std::move(finished)](HttpRequest &r) {
        if (guard)
            finished(r);
    });
    request->setFailedCallback([](HttpRequest &) { showTransportFailure(); });
    if (synchronous)
        request->startSynchronous();
    else
        request->startAsynchronous();
}

SoapResultReply PasswordServiceCall::readReply(const HttpRequest &request, const QString &operation)
{
    // A default reply has an empty object, which the show functions turn into the general error
    // text.
    if (request.error() != HttpError::None)
        return {};
    return SoapResultReply::read(request.responseData(), operation);
}

void PasswordServiceCall::showCodeReply(const SoapResultReply &reply)
{
    NetworkActivityIndicator::shared().setVisible(false);
    // Tested before `success`, so that an unreadable reply is not reported as a refused code.
    if (reply.object.isEmpty())
        ProgressHUD::showError(kNoUsableReply);
    else if (reply.success)
        ProgressHUD::showSuccess(QStringLiteral("验证码获取成功！"));
    else
        ProgressHUD::showError(QStringLiteral("验证码获取失败！"));
}

bool PasswordServiceCall::showResultReply(const SoapResultReply &reply)
{
    NetworkActivityIndicator::shared().setVisible(false);
    if (reply.object.isEmpty()) {
        ProgressHUD::showError(kNoUsableReply);
        return false;
    }
    // A refusal is explained with the service's own text, and false keeps the caller from going on
    // as if the change had been made.
    if (!reply.success) {
        ProgressHUD::showError(reply.msg);
        return false;
    }
    ProgressHUD::showSuccess(reply.msg);
    return true;
}

void PasswordServiceCall::showTransportFailure()
{
    NetworkActivityIndicator::shared().setVisible(false);
    ProgressHUD::showError(kNoUsableReply);
}
