/*
 * Asks whether a post should be deleted, sends the SOAP call and applies the answer to the list.
 * Control runs from ask through the sheet's handler to send, and from the request's callbacks to
 * ended. The list stays with the host: posts are read and removed through its functions by
 * section. The index path is kept only until the question is answered; from then on the post's id,
 * captured by the callbacks, identifies it.
 */
#include "moments/OwnPostDeletion.h"

#include "comments/TeacherCommentsReply.h"
#include "core/SettingData.h"
#include "core/foundation/HXJModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

const QString OwnPostDeletion::kNetworkFailedText = QStringLiteral("网络请求失败，请您重试");
const QString OwnPostDeletion::kTag = QStringLiteral("deleteContent");

OwnPostDeletion::OwnPostDeletion(platform::ViewController *screen, Config config, Host host)
    : QObject(screen)
    , m_screen(screen)
    , m_config(std::move(config))
    , m_host(std::move(host))
{
}

// Without a postAt function, or with no post at that section, no sheet appears and the remembered
// path stays as it was.
void OwnPostDeletion::ask(const platform::IndexPath &path)
{
    if (!m_host.postAt || !m_host.postAt(path.section))
        return;
    m_deleteIndexPath = path;
    const QString cancel = QStringLiteral("取消");
    // The flag only decides which place the question's button takes. The handler treats each index
    // other than cancel as a yes, so both forms lead to the same request.
    auto *sheet = m_config.destructive
                      ? new platform::ActionSheet(QString(), nullptr, cancel, m_config.question, {})
                      : new platform::ActionSheet(QString(), nullptr, cancel, QString(), {m_config.question});
    sheet->setTag(kSheetTag);
    const QPointer<OwnPostDeletion> self(this);
    sheet->setClickHandler([self](platform::ActionSheet &shown, int index) {
        // The sheet can outlive this object, so the guard is tested before any member is read.
        if (!self || index == shown.cancelButtonIndex())
            return;
        // The post asked about last, as the list holds it now.
        const auto post = self->m_host.postAt(self->m_deleteIndexPath.section);
        if (post)
            self->send(HXJModel::toStringWithJsonValue(post->value(QStringLiteral("id"))));
    });
    sheet->showInView(m_screen ? m_screen->view() : nullptr);
}

SoapFields OwnPostDeletion::fields(const QString &postId) const
{
    const SettingData &data = SettingData::sharedSettingData();
    return {{QStringLiteral("userId"), data.userId},
            {m_config.idField, postId},
            {QStringLiteral("type"), data.oldType},
            {QStringLiteral("Id"), data.currentEntryId()}};
}

void OwnPostDeletion::send(const QString &postId)
{
    platform::HttpRequestPtr call = SoapCall::request(SoapCall::serviceUrl(m_config.service), m_config.operation, fields(postId));
    call->setTag(kTag);
    call->setUserInfo({{QStringLiteral("name"), kTag}});
    call->setOwner(m_screen);
    const QPointer<OwnPostDeletion> self(this);
    call->setFinishedCallback([self, postId](platform::HttpRequest &r) {
        // The indicator is shared by the whole application, so it is switched off before the guard
        // is tested, even when this object has gone.
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (self)
            self->ended(postId, r);
    });
    call->setFailedCallback([self, postId](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        // A cancelled request must not reach ended, which would show the network error and call
        // transportFailed for a call the screen itself gave up.
        if (self && r.error() != platform::HttpError::Cancelled)
            self->ended(postId, r);
    });
    call->setCancelledCallback([](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        platform::ProgressHUD::dismissBusy();
    });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    call->startAsynchronous();
}

void OwnPostDeletion::ended(const QString &postId, platform::HttpRequest &request)
{
    // Both callbacks lead here, so the state tells a lost connection from an answer. Only an
    // answer has a body worth parsing.
    if (request.state() == platform::HttpRequest::State::Failed) {
        if (m_host.transportFailed)
            m_host.transportFailed();
        platform::ProgressHUD::showError(kNetworkFailedText);
        return;
    }
    const TeacherCommentsReply reply = TeacherCommentsReply::fromBody(request.responseData(), m_config.operation);
    switch (reply.kind) {
    case TeacherCommentsReply::Kind::Failed:
        platform::ProgressHUD::showError(m_config.unreadableText);
        return;
    case TeacherCommentsReply::Kind::Refused:
        platform::ProgressHUD::showError(reply.message);
        return;
    case TeacherCommentsReply::Kind::Loaded:
        break;
    }
    platform::ProgressHUD::showSuccess(reply.message);
    // The post whose id was sent, wherever it is now; a post already gone takes nothing.
    for (int section = 0; m_host.removeAt && !postId.isEmpty(); ++section) {
        const auto post = m_host.postAt(section);
        if (!post)
            break;
        // Both ids go through the same conversion to text, so a number and a string with the same
        // digits compare equal. The loop stops after the removal because the sections behind it
        // have shifted.
        if (HXJModel::toStringWithJsonValue(post->value(QStringLiteral("id"))) == postId) {
            m_host.removeAt(section);
            break;
        }
    }
    // Posted after every accepted deletion, even if no row was removed here, so that other lists
    // can load again.
    platform::NotificationCenter::defaultCenter().post(m_config.deletedEvent);
}
