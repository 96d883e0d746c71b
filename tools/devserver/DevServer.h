#pragma once

#include "tools/devserver/DataStore.h"
#include "tools/devserver/SeedClock.h"
#include "tools/devserver/ServiceRoutes.h"
#include "tools/devserver/SoapRoutes.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace devserver {

class CommentStore;
class LeaveStore;
class RecognizeStore;
class MomentStore;
class NoticeStore;
class UploadStore;

struct LoggedRequest {
    QString service;   // "JSON2", "SOAP", ...
    QString method;
    QString path;
    // A SOAP call's operation and fields (which user and child or class it asked for);
    // empty for every other request.
    QString operation;
    QHash<QString, QString> fields;
};

// A loopback stand-in for the kindergarten platform's servers: every service on its own
// port of 127.0.0.1, answering from seeded sample data that requests change for the run.
// Tests start one in-process; the devserver command runs one until it is stopped.
class DevServer {
public:
    // `dataDir` holds the seed files; empty: BRIGHTWICK_DEVSERVER_DIR/data, else the
    // source tree's tools/devserver/data.
    // How long a service keeps an idle connection open, as a real server does.
    static constexpr int kKeepAliveSeconds = 5;

    explicit DevServer(QString dataDir = QString());
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    // Loads the seed data, draws the sample pictures and starts every service: on free
    // ports, or on portBase, portBase + 1, ... in the order of serviceNames().
    bool start(int portBase = 0);
    void stop();
    bool isRunning() const { return m_running; }
    QString errorString() const { return m_error; }

    // JSON, JSON2, JSON_PLAIN, SOAP, SOAP2, RESOURCE, SMS, APPSTORE, SHARE, DOWNLOAD.
    static QStringList serviceNames();
    // "http://127.0.0.1:<port>" of a running service; empty for an unknown name.
    QString baseUrl(const QString &name) const;
    // BRIGHTWICK_URL_<NAME> -> base URL, for the app's server configuration.
    QMap<QString, QString> environment() const;
    // Puts environment() into this process's environment (in-process app tests).
    void applyEnvironment() const;
    // KEY=VALUE lines, written atomically so a reader never sees half a file.
    bool writeEnvironmentFile(const QString &path, QString *error) const;

    QList<SampleAccount> sampleAccounts() const { return m_store.sampleAccounts(); }
    // The last SMS text sent to a phone and the code in it.
    QString lastSmsText(const QString &phone) const { return m_store.lastSmsText(phone); }
    QString lastSmsCode(const QString &phone) const { return m_store.lastSmsCode(phone); }
    // Requests in arrival order, by service (the province switch is told apart by it).
    QList<LoggedRequest> requestLog() const;
    void clearRequestLog();
    // A slow network for tests: the replies to requests whose path or SOAP action ends with
    // `name` ("/babyHappyMoment/getHappyMoment", "/babyAlbum") wait `delay` first; zero
    // takes the wait away.
    void setLatency(const QString &name, std::chrono::milliseconds delay);
    // Console lines (SMS texts, start-up); default: standard output.
    void setLog(std::function<void(const QString &)> sink) { m_logSink = std::move(sink); }

    // For the route areas.
    DataStore &store() { return m_store; }
    // The moment the server started, to which the seeded records' times are fixed.
    const SeedClock &clock() const { return m_clock; }
    UploadStore &uploads() { return *m_uploads; }
    LeaveStore &leaves() { return *m_leaves; }
    NoticeStore &notices() { return *m_notices; }
    CommentStore &comments() { return *m_comments; }
    RecognizeStore &recognize() { return *m_recognize; }
    MomentStore &moments() { return *m_moments; }
    ServiceRoutes &routes(const QString &service);
    SoapRoutes &soap() { return *m_soap; }
    // Route handlers of an area are plain functions of the server and the call.
    using AreaHandler = void (*)(DevServer &, const HttpCall &, httplib::Response &);
    using AreaSoapHandler = QJsonObject (*)(DevServer &, const SoapCall &);
    RouteHandler bound(AreaHandler handler);
    SoapHandler bound(AreaSoapHandler handler);
    // Replaces {JSON}, {RESOURCE}, ... by the services' base URLs, in texts at any depth.
    QString expand(const QString &text) const;
    QJsonValue expand(const QJsonValue &value) const;
    QByteArray picture(const QString &name) const { return m_pictures.value(name); }
    // Records an SMS for a phone and prints it, as the gateway would deliver it.
    void deliverSms(const QString &phone, const QString &text);
    void log(const QString &line) const;

private:
    struct Service;

    void configure(Service &service);
    void drawPictures();
    QString tableFor(const QString &service) const;
    std::chrono::milliseconds latencyOf(const QString &path, const QString &soapAction) const;
    QString dataDirectory() const;

    QString m_dataDir;
    SeedClock m_clock{QDateTime::currentDateTime()};
    DataStore m_store;
    std::unique_ptr<UploadStore> m_uploads;
    std::unique_ptr<LeaveStore> m_leaves;
    std::unique_ptr<NoticeStore> m_notices;
    std::unique_ptr<CommentStore> m_comments;
    std::unique_ptr<RecognizeStore> m_recognize;
    std::unique_ptr<MomentStore> m_moments;
    std::map<QString, std::unique_ptr<ServiceRoutes>> m_tables;
    std::unique_ptr<SoapRoutes> m_soap;
    std::vector<std::unique_ptr<Service>> m_services;
    QHash<QString, QString> m_baseUrls;
    QHash<QString, QByteArray> m_pictures;
    std::function<void(const QString &)> m_logSink;
    mutable std::mutex m_logMutex;
    QList<LoggedRequest> m_requestLog;
    QHash<QString, std::chrono::milliseconds> m_latency;
    QString m_error;
    bool m_running = false;
};

} // namespace devserver
