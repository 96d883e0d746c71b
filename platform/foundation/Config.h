#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// Servers the app talks to. Each has a build-time default and can be moved at run
// time with BRIGHTWICK_URL_<NAME> (tests and the devserver put them on loopback).
enum class Server { Json, Json2, JsonPlain, Soap, Soap2, Resource, Sms, AppStore, Share, Download };

enum class Key {
    Analytics, Share, SinaKey, SinaSecret, TencentKey, TencentSecret, QQKey, QQSecret,
    WeChat, YiXin, PushAccessId, PushAccessKey, SmsAppId, SmsAppPwd, DemoAccount, DemoPassword
};

class Config {
public:
    // Base URL without a trailing slash, e.g. "http://127.0.0.1:5001".
    static QString baseUrl(Server server);
    // The address of `path` on `server`: its base URL and the path, joined as joinedUrl does.
    // Every address of a configured server is made here.
    static QString url(Server server, const QString &path);
    // `base` followed by `path` with one "/" between them, whether or not the base ends in
    // one or the path begins with one. Beyond that the path stays as written: a route some
    // server spells with two leading slashes keeps them, and a path that is only a query or
    // a fragment ("?id=1") follows the base directly.
    static QString joinedUrl(const QString &base, const QString &path);
    // The environment variable name that overrides a server ("BRIGHTWICK_URL_JSON").
    static QString envName(Server server);
    // Port of the embedded file server (BRIGHTWICK_FILE_SERVER_PORT, default 12345).
    static quint16 fileServerPort();
    // The first path segment of every address the file server answers: 128 bits from the
    // system's random source, drawn once per run. Only the app knows it and hands it to its
    // own player, so another local process cannot fetch the private home's videos by name.
    static QString fileServerPathPrefix();
    // The address of `file` (a path below the file server's root) for the app's player; the
    // only place such an address is made.
    static QUrl fileServerUrl(const QString &file);
    // SDK keys and gateway credentials. Never print these.
    static QString key(Key key);
    static QString appStoreId();
    // The product's web site, as the app's promotion text links it.
    static QString productSiteLink();
    // The customer-service hotline.
    static QString serviceHotline();
    // The edition the build was made for (9002001 operator, else store).
    static qint64 appTargetCode();
};

} // namespace platform
