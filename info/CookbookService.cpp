/*
 * Builds the cookbook service's SOAP calls and runs them for an owner. request gathers the fields
 * from the shared SettingData; fetch attaches the callbacks, starts the call and turns its end
 * into one CookbookReply for done. A finished or failed call reports only while the owner lives,
 * and a cancelled one does not report at all.
 */
#include "info/CookbookService.h"

#include "core/SettingData.h"
#include "platform/net/NetworkActivityIndicator.h"

#include <QPointer>

platform::HttpRequestPtr CookbookService::request(const QString &operation, const SoapFields &moreFields)
{
    const SettingData &data = SettingData::sharedSettingData();
    // A teacher's class id and any other user's classRoleId travel in the same "childid" field;
    // the user type decides which key is read.
    const QString child = data.currentClassDict
                              .value(data.userType == UserTypeTeacher ? QStringLiteral("classId")
                                                                      : QStringLiteral("classRoleId"))
                              .toString();
    const SoapFields fields = SoapFields{{QStringLiteral("userId"), data.userId},
                                         {QStringLiteral("type"), data.oldType},
                                         {QStringLiteral("childid"), child}}
                              + moreFields;
    return SoapCall::request(SoapCall::serviceUrl(QStringLiteral("WeekRecipeInterface.asmx")), operation, fields);
}

void CookbookService::fetch(QObject *owner, const QString &operation, const SoapFields &moreFields,
                            std::function<void(const CookbookReply &)> done)
{
    auto &indicator = platform::NetworkActivityIndicator::shared();
    indicator.setVisible(true);
    auto call = request(operation, moreFields);
    // The owner is what HttpQueue::cancelAllOwnedBy matches, so without this a screen could not
    // cancel its call on leaving.
    call->setOwner(owner);
    // done may use the owner, so each callback checks this weak pointer first, but hides the
    // indicator either way.
    const QPointer<QObject> alive(owner);
    call->setFinishedCallback([alive, operation, done](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (alive)
            done(CookbookReply::read(SoapCall::readReplyObject(r, operation)));
    });
    // A default CookbookReply has kind Failed, so its errorText() is kFailureText and callers
    // handle this like an unreadable reply.
    call->setFailedCallback([alive, done](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (alive)
            done(CookbookReply());
    });
    // A cancelled call tells its owner nothing, but the indicator must not stay on for it.
    call->setCancelledCallback([](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
    });
    // Started last, when the owner and all three callbacks are in place.
    call->startAsynchronous();
}
