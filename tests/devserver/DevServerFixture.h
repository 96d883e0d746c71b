#pragma once

#include "core/requests/SoapCall.h"
#include "tools/devserver/DevServer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>

// A devserver on loopback for one test, its console lines kept for the test to read.
class DevServerFixture : public ::testing::Test {
public:
    // A client of any address the devserver hands out (a picture, a page), as patient as
    // client(): a loaded machine, the sanitized build above all, can keep a reply from coming
    // within httplib's own few seconds.
    static httplib::Client clientOf(const std::string &base);

protected:
    void SetUp() override;
    void TearDown() override;

    httplib::Client client(const QString &service) const;
    httplib::Result get(const QString &service, const std::string &path, const httplib::Params &params = {}) const;
    // GET of a JSON API path; fails the test unless the reply is a JSON object.
    QJsonObject getJson(const QString &service, const std::string &path, const httplib::Params &params = {}) const;
    httplib::Result postForm(const QString &service, const std::string &path, const httplib::Params &params) const;
    // A SOAP call written by the app's own envelope writer, "SOAPAction" the service
    // namespace and the operation unless `action` says otherwise.
    httplib::Result soap(const QString &service, const QString &serviceFile, const QString &operation,
                         const SoapFields &fields, std::optional<std::string> action = std::nullopt) const;
    static std::string envelope(const QString &operation, const SoapFields &fields);
    // The JSON object in <operation>Result; empty when there is none.
    static QJsonObject soapResult(const std::string &body, const QString &operation);
    // The JSON object held as text by the first element of that name in an XML reply, read
    // by the app's own SOAP reply reader.
    static QJsonObject elementJson(const std::string &body, const QString &element);
    QStringList logLines() const;

    devserver::DevServer server;

private:
    mutable std::mutex m_mutex;
    QStringList m_log;
};

QJsonObject parseObject(const std::string &body);
