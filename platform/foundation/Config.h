#pragma once

#include <QString>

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
    // The environment variable name that overrides a server ("BRIGHTWICK_URL_JSON").
    static QString envName(Server server);
    // Port of the embedded file server (BRIGHTWICK_FILE_SERVER_PORT, default 12345).
    static quint16 fileServerPort();
    // SDK keys and gateway credentials. Never print these.
    static QString key(Key key);
    static QString appStoreId();
    // The product's web site, as the app's promotion text links it.
    static QString productSiteLink();
};

} // namespace platform
