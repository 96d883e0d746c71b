#pragma once

// Every server of the app on loopback fake servers, a fresh sandbox and a fresh
// login-state store per test, and a way to run a request to its end.
//   first  : JSON API (port as configured), SOAP host, SMS gateway, app store
//   plain  : the JSON host without port (password check)
//   second : the second JSON API and SOAP hosts (province switch)

#include "support/FakeServer.h"
#include "support/SignIn.h"
#include "support/TestSupport.h"

#include "core/SettingData.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/net/HttpQueue.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

struct Outcome {
    int finished = 0;
    int failed = 0;
    int cancelled = 0;
    int ends() const { return finished + failed + cancelled; }
};

class RequestFixture : public testsupport::SandboxTest {
protected:
    testsupport::FakeServer first;
    testsupport::FakeServer plain;
    testsupport::FakeServer second;

    void SetUp() override
    {
        SandboxTest::SetUp();
        setServer("JSON", first);
        setServer("SOAP", first);
        setServer("SMS", first);
        setServer("APPSTORE", first);
        setServer("JSON_PLAIN", plain);
        setServer("JSON2", second);
        setServer("SOAP2", second);
        SettingData::sharedSettingData().reloadFromFile();
    }

    void TearDown() override
    {
        platform::HttpQueue::shared().cancelAll();
        for (const char *name : {"JSON", "SOAP", "SMS", "APPSTORE", "JSON_PLAIN", "JSON2", "SOAP2"})
            qunsetenv((QByteArray("BRIGHTWICK_URL_") + name).constData());
        SettingData::sharedSettingData().reloadFromFile();
        SandboxTest::TearDown();
    }

    static void setServer(const char *name, const testsupport::FakeServer &server)
    {
        qputenv((QByteArray("BRIGHTWICK_URL_") + name).constData(), server.baseUrl().toUtf8());
    }

    // Callbacks that count how the request ended.
    static std::shared_ptr<Outcome> track(TolvaneRequest &request)
    {
        auto outcome = std::make_shared<Outcome>();
        request.setFinishBlock([outcome](TolvaneRequest &) { ++outcome->finished; });
        request.setFailedBlock([outcome](TolvaneRequest &) { ++outcome->failed; });
        request.setCancelBlock([outcome](TolvaneRequest &) { ++outcome->cancelled; });
        return outcome;
    }

    // Starts the request with counting callbacks and waits until it has ended.
    template <class R>
    static Outcome run(const std::shared_ptr<R> &request)
    {
        const auto outcome = track(*request);
        request->startRun();
        testsupport::waitFor([&] { return outcome->ends() > 0; });
        return *outcome;
    }

    // The JSON text a request carries in its JsonInfo form field.
    static QJsonObject jsonInfoObject(const testsupport::RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.formField(QStringLiteral("JsonInfo")).toUtf8()).object();
    }
    static QVariantMap jsonInfo(const testsupport::RecordedRequest &request) { return jsonInfoObject(request).toVariantMap(); }

    static void logIn(const QString &serverId, const QString &province) { testsupport::logIn(serverId, province); }
};
