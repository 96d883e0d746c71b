/*
 * Records sharing set-up and requests under one mutex and decides how each share ends. A share,
 * made directly or chosen in a sheet, is resolved for its target, logged, and judged by the
 * scripted responder or, without one, by defaultOutcome(). The handler then gets its two states
 * through Dispatch::main. Incoming URLs are logged as well and matched by scheme against the app
 * keys of the connected targets.
 */
#include "platform/services/ShareSdk.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UrlOpener.h"

#include <QColor>
#include <QFont>
#include "platform/foundation/Guarded.h"

#include <QMutexLocker>
#include <QPainter>
#include <QUrlQuery>

namespace platform {

namespace {

struct TargetInfo {
    ShareTarget target;
    const char *name;
    QRgb color;
};

// One row per target that has a name and a badge. A target without a row, such as
// ShareTarget::None, gets an empty name and a null icon.
constexpr TargetInfo kTargets[] = {
    {ShareTarget::SinaWeibo, "新浪微博", 0xffe6162d},
    {ShareTarget::TencentWeibo, "腾讯微博", 0xff1a8bc8},
    {ShareTarget::QQSpace, "QQ空间", 0xfffdbe3d},
    {ShareTarget::Mail, "邮件", 0xff3d8ee8},
    {ShareTarget::Sms, "短信", 0xff5ac35a},
    {ShareTarget::WeChatSession, "微信好友", 0xff2dc100},
    {ShareTarget::WeChatTimeline, "微信朋友圈", 0xff2dc100},
    {ShareTarget::YiXinSession, "易信好友", 0xff23c6a0},
    {ShareTarget::YiXinTimeline, "易信朋友圈", 0xff23c6a0},
};

// The result points into the static table, so it stays valid, but it is null for a target without
// a row.
const TargetInfo *info(ShareTarget target)
{
    for (const auto &t : kTargets) {
        if (t.target == target)
            return &t;
    }
    return nullptr;
}

QString text(const QVariantMap &content, const char *key)
{
    return content.value(QLatin1String(key)).toString();
}

// Body of a message: the text, then the link when the text does not carry it already.
QString messageBody(const QVariantMap &content)
{
    QString body = text(content, "content");
    const QString url = text(content, "url");
    if (!url.isEmpty() && !body.contains(url))
        body += (body.isEmpty() ? QString() : QStringLiteral(" ")) + url;
    return body;
}

} // namespace

ShareSdk &ShareSdk::shared()
{
    static ShareSdk instance;
    return instance;
}

void ShareSdk::registerApp(const QString &appKey)
{
    QMutexLocker locker(&m_lock);
    m_appKey = appKey;
}

bool ShareSdk::isRegistered() const
{
    QMutexLocker locker(&m_lock);
    return !m_appKey.isEmpty();
}

QString ShareSdk::appKey() const { return guardedCopy(m_lock, m_appKey); }

void ShareSdk::connectTarget(ShareTarget target, const QVariantMap &credentials)
{
    QMutexLocker locker(&m_lock);
    // m_order keeps the order of first connection, which the map, sorted by target, would lose.
    // Connecting a target again replaces its credentials but not its place.
    if (!m_connections.contains(target))
        m_order.append(target);
    m_connections.insert(target, credentials);
}

QList<ShareTarget> ShareSdk::connectedTargets() const { return guardedCopy(m_lock, m_order); }

QVariantMap ShareSdk::connection(ShareTarget target) const
{
    QMutexLocker locker(&m_lock);
    return m_connections.value(target);
}

QString ShareSdk::targetName(ShareTarget target)
{
    const TargetInfo *t = info(target);
    return t ? QString::fromUtf8(t->name) : QString();
}

QImage ShareSdk::targetIcon(ShareTarget target)
{
    const TargetInfo *t = info(target);
    if (!t)
        return {};
    // Our own plain badge: the target's colour with the first character of its name.
    QImage icon(114, 114, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the corners outside the rounded square must be
    // cleared first.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(t->color));
    painter.drawRoundedRect(icon.rect(), 24, 24);
    QFont font;
    font.setPixelSize(56);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(icon.rect(), Qt::AlignCenter, QString::fromUtf8(t->name).left(1));
    return icon;
}

ShareSheet *ShareSdk::showShareActionSheet(const QList<ShareSheetItem> &items, const ShareContent &content,
                                           ResultHandler handler, const ShareAuthOptions &auth, bool statusBarTips)
{
    auto *sheet = new ShareSheet(items, content, std::move(handler), auth, statusBarTips);
    {
        QMutexLocker locker(&m_lock);
        // Only the latest sheet is tracked. The QPointer turns null when that sheet deletes
        // itself, so visibleSheet() never sees a dangling pointer.
        m_sheet = sheet;
    }
    sheet->show();
    return sheet;
}

ShareSheet *ShareSdk::visibleSheet() const
{
    QMutexLocker locker(&m_lock);
    return m_sheet && m_sheet->isShown() ? m_sheet.data() : nullptr;
}

ShareSdk::Outcome ShareSdk::defaultOutcome(ShareTarget target, const QVariantMap &content) const
{
    const QString name = targetName(target);
    // Both calls take m_lock, which is not recursive, so defaultOutcome() must run with the lock
    // released.
    if (!isRegistered() || !connectedTargets().contains(target))
        return {ShareState::Fail, QStringLiteral("未连接分享平台：%1").arg(name)};
    if (target == ShareTarget::Sms || target == ShareTarget::Mail) {
        QUrl url(target == ShareTarget::Sms ? QStringLiteral("sms:") : QStringLiteral("mailto:"));
        QUrlQuery query;
        if (target == ShareTarget::Mail)
            query.addQueryItem(QStringLiteral("subject"), text(content, "title"));
        // Mail carries a subject and a body, a text message the body alone. Success means that the
        // URL was opened, not that the user sent anything.
        query.addQueryItem(QStringLiteral("body"), messageBody(content));
        url.setQuery(query);
        if (UrlOpener::openURL(url))
            return {ShareState::Success, {}};
        return {ShareState::Fail, QStringLiteral("无法打开%1").arg(name)};
    }
    return {ShareState::Fail, QStringLiteral("本设备暂不支持分享到%1").arg(name)};
}

void ShareSdk::shareContent(const ShareContent &content, ShareTarget target, ResultHandler handler,
                            const ShareAuthOptions &auth, bool statusBarTips)
{
    // Resolved once, so the log, the responder and the default rule all work on the same fields.
    const QVariantMap resolved = content.resolved(target);
    std::function<Outcome(ShareTarget, const QVariantMap &)> responder;
    {
        QMutexLocker locker(&m_lock);
        m_shares.append(Share{target, resolved, auth, statusBarTips});
        responder = m_responder;
    }
    // Called outside the lock, so a responder may use the getters here without a deadlock. It
    // replaces the default rule completely, including the checks for registration and connection.
    const Outcome outcome = responder ? responder(target, resolved) : defaultOutcome(target, resolved);
    if (!handler)
        return;
    // One task makes both calls, so Begin comes directly before the final state. The outcome is
    // already settled by then.
    Dispatch::main([handler, target, outcome] {
        handler(target, ShareState::Begin, QString());
        handler(target, outcome.state, outcome.error);
    });
}

bool ShareSdk::belongsToConnectedTarget(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    // The list below holds an empty entry when the key is not a number; without this return, a URL
    // with no scheme would match it.
    if (scheme.isEmpty())
        return false;
    QMutexLocker locker(&m_lock);
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        const QString key = it.value().value(QStringLiteral("appKey")).toString().toLower();
        if (key.isEmpty())
            continue;
        bool ok = false;
        // A decimal key also gives a scheme in hexadecimal, padded with zeros to eight digits:
        // "255" becomes "qq000000ff". For other keys ok is false and the form is dropped.
        const QString qqHex = QStringLiteral("qq%1").arg(key.toULongLong(&ok), 8, 16, QLatin1Char('0'));
        const QStringList schemes{key, QStringLiteral("wb") + key, QStringLiteral("sinaweibosso.") + key,
                                  QStringLiteral("tencent") + key, ok ? qqHex : QString()};
        if (schemes.contains(scheme))
            return true;
    }
    return false;
}

bool ShareSdk::handleOpenURL(const QUrl &url, QObject *)
{
    {
        // Each URL is logged, including those that match no target. The lock is released before
        // the check, which takes it again.
        QMutexLocker locker(&m_lock);
        m_urls.append(url);
    }
    return belongsToConnectedTarget(url);
}

QList<ShareSdk::Share> ShareSdk::shares() const { return guardedCopy(m_lock, m_shares); }
QList<QUrl> ShareSdk::handedOffUrls() const { return guardedCopy(m_lock, m_urls); }

void ShareSdk::setResponder(std::function<Outcome(ShareTarget, const QVariantMap &)> responder)
{
    QMutexLocker locker(&m_lock);
    m_responder = std::move(responder);
}

void ShareSdk::reset()
{
    QMutexLocker locker(&m_lock);
    m_appKey.clear();
    m_order.clear();
    m_connections.clear();
    m_shares.clear();
    m_urls.clear();
    // Forgets the sheet without closing it; one that is open stays on screen.
    m_sheet.clear();
    m_responder = {};
}

} // namespace platform
