/*
 * Starts and stops a devserver around each test and gives the tests their HTTP, form and SOAP
 * calls. A call looks up the address of the named service, makes a client for it and returns the
 * raw result, which is false when no reply came. Reply readers then turn a body into a JSON object
 * and fall back to an empty one. The server's log lines are collected under a mutex.
 */
#include "DevServerFixture.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

// The log is connected before the start so that lines written while starting are kept. A failed
// assertion here makes GoogleTest skip the test body, but `TearDown` still runs.
void DevServerFixture::SetUp()
{
    server.setLog([this](const QString &line) {
        // Guards the list against a test that reads it while the server is writing a line from
        // another thread.
        std::lock_guard lock(m_mutex);
        m_log << line;
    });
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
}

void DevServerFixture::TearDown()
{
    server.stop();
}

httplib::Client DevServerFixture::client(const QString &service) const
{
    return clientOf(server.baseUrl(service).toStdString());
}

httplib::Client DevServerFixture::clientOf(const std::string &base)
{
    httplib::Client client(base);
    // The scaled time is cut down to whole seconds.
    client.set_connection_timeout(std::chrono::duration_cast<std::chrono::seconds>(testsupport::scaled(std::chrono::seconds(30))));
    client.set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(testsupport::scaled(std::chrono::seconds(60))));
    return client;
}

httplib::Result DevServerFixture::get(const QString &service, const std::string &path,
                                      const httplib::Params &params) const
{
    return client(service).Get(path, params, httplib::Headers());
}

QJsonObject DevServerFixture::getJson(const QString &service, const std::string &path,
                                      const httplib::Params &params) const
{
    const auto result = get(service, path, params);
    if (!result) {
        // The ASSERT macros return without a value and can't be used in a function that returns
        // one, so the failure is recorded by hand and an empty object goes back.
        ADD_FAILURE() << "no reply from " << path;
        return {};
    }
    EXPECT_EQ(result->status, 200) << path;
    const QJsonObject object = parseObject(result->body);
    EXPECT_FALSE(object.isEmpty()) << path << ": " << result->body;
    return object;
}

httplib::Result DevServerFixture::postForm(const QString &service, const std::string &path,
                                           const httplib::Params &params) const
{
    return client(service).Post(path, params);
}

std::string DevServerFixture::envelope(const QString &operation, const SoapFields &fields)
{
    return SoapCall::envelope(operation, fields).toStdString();
}

httplib::Result DevServerFixture::soap(const QString &service, const QString &serviceFile, const QString &operation,
                                       const SoapFields &fields, std::optional<std::string> action) const
{
    // Just an absent `action` brings the default. An empty string is a value and is sent as it is,
    // which lets a test try a blank header.
    httplib::Headers headers{
        {"SOAPAction", action.value_or("http://tempuri.org/" + operation.toStdString())}};
    return client(service).Post(("/" + serviceFile).toStdString(), headers, envelope(operation, fields),
                                "text/xml; charset=utf-8");
}

QJsonObject DevServerFixture::soapResult(const std::string &body, const QString &operation)
{
    return elementJson(body, operation + QStringLiteral("Result"));
}

QJsonObject DevServerFixture::elementJson(const std::string &body, const QString &element)
{
    // A result that isn't a map converts to an empty one, so callers get an empty object instead
    // of an error.
    return QJsonObject::fromVariantMap(SoapCall::readResult(QByteArray::fromStdString(body), element).toMap());
}

QStringList DevServerFixture::logLines() const
{
    // Copies under the lock, so the caller's list no longer changes when more lines arrive.
    std::lock_guard lock(m_mutex);
    return m_log;
}

QJsonObject parseObject(const std::string &body)
{
    // Text that doesn't parse, or whose top level is an array, gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}
