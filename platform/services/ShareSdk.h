#pragma once

#include "platform/services/ShareContent.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/ShareSheetItem.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace platform {

// Stand-in for the social-sharing SDK. Text messages and mail really leave the app
// (through UrlOpener); the social targets have no service behind them here, so a share
// to one of them fails with a plain description instead of pretending to succeed. Every
// registration, connection, share and URL hand-off is recorded for tests, which may
// also script the outcome of shares. Results arrive on the main thread: Begin, then the
// final state.
class ShareSdk {
public:
    using ResultHandler = ShareSheet::ResultHandler;

    struct Outcome {
        ShareState state = ShareState::Success;
        QString error;
    };
    struct Share {
        ShareTarget target;
        QVariantMap content;   // as the target received it (variant applied)
        ShareAuthOptions auth;
        bool statusBarTips = false;
    };

    static ShareSdk &shared();

    void registerApp(const QString &appKey);
    bool isRegistered() const;
    QString appKey() const;

    // Credentials by role: "appKey", "appSecret", "redirectUri" (as the target needs).
    void connectTarget(ShareTarget target, const QVariantMap &credentials = {});
    QList<ShareTarget> connectedTargets() const;
    QVariantMap connection(ShareTarget target) const;

    static QString targetName(ShareTarget target);
    static QImage targetIcon(ShareTarget target);

    // Shows the sheet and returns it (it deletes itself once closed).
    ShareSheet *showShareActionSheet(const QList<ShareSheetItem> &items, const ShareContent &content,
                                     ResultHandler handler, const ShareAuthOptions &auth = {},
                                     bool statusBarTips = false);
    void shareContent(const ShareContent &content, ShareTarget target, ResultHandler handler,
                      const ShareAuthOptions &auth = {}, bool statusBarTips = false);
    // A URL opened by a target's app on its way back; true when it belongs to a
    // connected target.
    bool handleOpenURL(const QUrl &url, QObject *weChatDelegate = nullptr);

    QList<Share> shares() const;
    QList<QUrl> handedOffUrls() const;
    // The most recent sheet while it is shown.
    ShareSheet *visibleSheet() const;

    void setResponder(std::function<Outcome(ShareTarget, const QVariantMap &content)> responder);
    void reset();

    ShareSdk() = default;
    ShareSdk(const ShareSdk &) = delete;
    ShareSdk &operator=(const ShareSdk &) = delete;

private:
    Outcome defaultOutcome(ShareTarget target, const QVariantMap &content) const;
    bool belongsToConnectedTarget(const QUrl &url) const;

    mutable QMutex m_lock;
    QString m_appKey;
    QList<ShareTarget> m_order;
    QMap<ShareTarget, QVariantMap> m_connections;
    QList<Share> m_shares;
    QList<QUrl> m_urls;
    QPointer<ShareSheet> m_sheet;
    std::function<Outcome(ShareTarget, const QVariantMap &)> m_responder;
};

} // namespace platform
