/*
 * Answers the app's settings from values built in as macros, some of which the environment can
 * override at run time. Server addresses go from entry() through baseUrl(), which prefers the
 * variable named by envName(), to joinedUrl(), which puts exactly one slash where base and path
 * meet. The local file server's address combines its port with a random prefix made once per run.
 */
#include "platform/foundation/Config.h"

#include "platform/BuildConfig.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace platform {

namespace {

struct ServerEntry {
    Server server;
    const char *env;
    const char *fallback;
};

// The first row doubles as the answer for a server without a row, see entry().
constexpr ServerEntry kServers[] = {
    {Server::Json, "JSON", BW_URL_JSON},
    {Server::Json2, "JSON2", BW_URL_JSON2},
    {Server::JsonPlain, "JSON_PLAIN", BW_URL_JSON_PLAIN},
    {Server::Soap, "SOAP", BW_URL_SOAP},
    {Server::Soap2, "SOAP2", BW_URL_SOAP2},
    {Server::Resource, "RESOURCE", BW_URL_RESOURCE},
    {Server::Sms, "SMS", BW_URL_SMS},
    {Server::AppStore, "APPSTORE", BW_URL_APPSTORE},
    {Server::Share, "SHARE", BW_URL_SHARE},
    {Server::Download, "DOWNLOAD", BW_URL_DOWNLOAD},
};

const ServerEntry &entry(Server server)
{
    for (const auto &e : kServers) {
        if (e.server == server)
            return e;
    }
    return kServers[0];
}

QString trimmedBase(QString url)
{
    // Takes off every trailing slash: "base//" becomes "base", and a string of slashes alone
    // becomes empty.
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

QString Config::envName(Server server)
{
    return QStringLiteral("BRIGHTWICK_URL_") + QLatin1String(entry(server).env);
}

QString Config::baseUrl(Server server)
{
    const QByteArray over = qgetenv(envName(server).toLatin1().constData());
    // A variable set to nothing counts as unset. The environment is read on each call, so a change
    // shows in the next address.
    if (!over.isEmpty())
        return trimmedBase(QString::fromUtf8(over));
    return trimmedBase(QString::fromUtf8(entry(server).fallback));
}

QString Config::url(Server server, const QString &path)
{
    return joinedUrl(baseUrl(server), path);
}

QString Config::joinedUrl(const QString &base, const QString &path)
{
    const QString head = trimmedBase(base);
    // With base "base/", the path "list" gives "base/list", "/list" the same, "?id=1" gives
    // "base?id=1", and an empty path "base".
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('?'))
        || path.startsWith(QLatin1Char('#')))
        return head + path;
    return head + QLatin1Char('/') + path;
}

quint16 Config::fileServerPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("BRIGHTWICK_FILE_SERVER_PORT", &ok);
    // Takes 1 to 65535; 0, 65536 or text that is no number falls back to the built-in port.
    if (ok && port > 0 && port < 65536)
        return static_cast<quint16>(port);
    return BW_FILE_SERVER_PORT;
}

QString Config::fileServerPathPrefix()
{
    // Four 32-bit numbers make 16 bytes, so 32 hex digits. Being static, the prefix stays the same
    // for the whole run, and addresses handed out earlier keep matching.
    static const QString prefix = [] {
        quint32 bits[4];
        QRandomGenerator::system()->fillRange(bits);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
    }();
    return prefix;
}

QUrl Config::fileServerUrl(const QString &file)
{
    // Prefix and file are filled in by one arg() call, so a "%2" inside the file name is not taken
    // for a place marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/%3").arg(fileServerPort()).arg(fileServerPathPrefix(), file));
}

QString Config::key(Key key)
{
    // No default label, so compilers can warn when a new Key lacks a case; a value outside the
    // list gets a null string.
    switch (key) {
    case Key::Analytics: return QStringLiteral(BW_KEY_ANALYTICS);
    case Key::Share: return QStringLiteral(BW_KEY_SHARE);
    case Key::SinaKey: return QStringLiteral(BW_KEY_SINA);
    case Key::SinaSecret: return QStringLiteral(BW_SECRET_SINA);
    case Key::TencentKey: return QStringLiteral(BW_KEY_TENCENT);
    case Key::TencentSecret: return QStringLiteral(BW_SECRET_TENCENT);
    case Key::QQKey: return QStringLiteral(BW_KEY_QQ);
    case Key::QQSecret: return QStringLiteral(BW_SECRET_QQ);
    case Key::WeChat: return QStringLiteral(BW_KEY_WECHAT);
    case Key::YiXin: return QStringLiteral(BW_KEY_YIXIN);
    case Key::PushAccessId: return QStringLiteral(BW_KEY_PUSH_ACCESS_ID);
    case Key::PushAccessKey: return QStringLiteral(BW_KEY_PUSH_ACCESS_KEY);
    case Key::SmsAppId: return QStringLiteral(BW_SMS_APP_ID);
    case Key::SmsAppPwd: return QStringLiteral(BW_SMS_APP_PWD);
    case Key::DemoAccount: return QStringLiteral(BW_DEMO_ACCOUNT);
    case Key::DemoPassword: return QStringLiteral(BW_DEMO_PASSWORD);
    }
    return {};
}

QString Config::appStoreId()
{
    return QStringLiteral(BW_APP_STORE_ID);
}

QString Config::productSiteLink()
{
    return QStringLiteral(BW_PRODUCT_SITE_LINK);
}

QString Config::serviceHotline()
{
    return QStringLiteral(BW_SERVICE_HOTLINE);
}

qint64 Config::appTargetCode()
{
    return BW_APP_TARGET_CODE;
}

} // namespace platform
