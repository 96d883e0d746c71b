#include "tools/devserver/DevServer.h"

#include "tools/devserver/AccountRoutes.h"
#include "tools/devserver/ActivityRoutes.h"
#include "tools/devserver/AlbumRoutes.h"
#include "tools/devserver/ArticleRoutes.h"
#include "tools/devserver/CameraRoutes.h"
#include "tools/devserver/ContactRoutes.h"
#include "tools/devserver/CookbookRoutes.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/LeaveRoutes.h"
#include "tools/devserver/LeaveStore.h"
#include "tools/devserver/MomentRoutes.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/NoticeRoutes.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/MediaRoutes.h"
#include "tools/devserver/ResourceRoutes.h"
#include "tools/devserver/PageRoutes.h"
#include "tools/devserver/PickUpRoutes.h"
#include "tools/devserver/PraiseRoutes.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SampleArticles.h"
#include "tools/devserver/SamplePictures.h"
#include "tools/devserver/ServiceRoutes.h"
#include "tools/devserver/SoapRoutes.h"
#include "tools/devserver/CommentRoutes.h"
#include "tools/devserver/SettingRoutes.h"
#include "tools/devserver/HomePageRoutes.h"
#include "tools/devserver/CommentStore.h"
#include "tools/devserver/RecognizeRoutes.h"
#include "tools/devserver/RecognizeStore.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/httpserver/ServerConnections.h"
#include "platform/httpserver/ServerThread.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>

#include <cstdio>
#include <thread>

namespace devserver {

namespace {

// Uploads carry videos; anything larger is refused before it is read.
constexpr size_t kMaxBodyBytes = 200u * 1024u * 1024u;
// As a real server does, more connections at once than a client opens to one host (the app
// keeps six, and its web engine six more to the same service), so that none of their requests
// waits behind another's idle connection: a film's first request once waited half a second for
// a kept connection of the app's pictures to time out.
constexpr int kWorkerThreads = 16;
constexpr int kRequestLogLimit = 10000;

} // namespace

struct DevServer::Service {
    QString name;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

DevServer::DevServer(QString dataDir)
    : m_dataDir(std::move(dataDir)), m_uploads(std::make_unique<UploadStore>()), m_leaves(std::make_unique<LeaveStore>()), m_notices(std::make_unique<NoticeStore>()), m_comments(std::make_unique<CommentStore>()), m_recognize(std::make_unique<RecognizeStore>())
    , m_moments(std::make_unique<MomentStore>())
{
    for (const QString &name : serviceNames()) {
        const QString table = tableFor(name);
        if (!m_tables.count(table))
            m_tables.emplace(table, std::make_unique<ServiceRoutes>());
    }
    m_soap = std::make_unique<SoapRoutes>(routes(QStringLiteral("SOAP")));
    m_logSink = [](const QString &line) {
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    };

    // One call per area; a new area adds its install() here.
    AccountRoutes::install(*this);
    ActivityRoutes::install(*this);
    UploadRoutes::install(*this);
    PageRoutes::install(*this);
    PraiseRoutes::install(*this);
    ArticleRoutes::install(*this);
    LeaveRoutes::install(*this);
    CookbookRoutes::install(*this);
    ContactRoutes::install(*this);
    MediaRoutes::install(*this);
    ResourceRoutes::install(*this);
    NoticeRoutes::install(*this);
    PickUpRoutes::install(*this);
    AlbumRoutes::install(*this);
    CommentRoutes::install(*this);
    RecognizeRoutes::install(*this);
    SettingRoutes::install(*this);
    CameraRoutes::install(*this);
    MomentRoutes::install(*this);
    HomePageRoutes::install(*this);
}

DevServer::~DevServer()
{
    stop();
}

QStringList DevServer::serviceNames()
{
    return {QStringLiteral("JSON"),     QStringLiteral("JSON2"), QStringLiteral("JSON_PLAIN"),
            QStringLiteral("SOAP"),     QStringLiteral("SOAP2"), QStringLiteral("RESOURCE"),
            QStringLiteral("SMS"),      QStringLiteral("APPSTORE"), QStringLiteral("SHARE"),
            QStringLiteral("DOWNLOAD")};
}

QString DevServer::tableFor(const QString &service) const
{
    // Both hosts of a pair answer the same calls from the same data; only their address differs.
    if (service == QLatin1String("JSON2"))
        return QStringLiteral("JSON");
    if (service == QLatin1String("SOAP2"))
        return QStringLiteral("SOAP");
    return service;
}

RouteHandler DevServer::bound(AreaHandler handler)
{
    return [this, handler](const HttpCall &call, httplib::Response &res) { handler(*this, call, res); };
}

SoapHandler DevServer::bound(AreaSoapHandler handler)
{
    return [this, handler](const SoapCall &call) { return handler(*this, call); };
}

ServiceRoutes &DevServer::routes(const QString &service)
{
    return *m_tables.at(tableFor(service));
}

QString DevServer::dataDirectory() const
{
    if (!m_dataDir.isEmpty())
        return m_dataDir;
    const QString override = qEnvironmentVariable("BRIGHTWICK_DEVSERVER_DIR");
    if (!override.isEmpty())
        return QDir(override).filePath(QStringLiteral("data"));
    return QStringLiteral(BW_DEVSERVER_DATA_DIR);
}

bool DevServer::start(int portBase)
{
    if (m_running)
        return true;
    m_error.clear();
    if (!m_store.load(dataDirectory(), &m_error))
        return false;
    m_clock = SeedClock(QDateTime::currentDateTime());
    // The sample leave notes lie in the month before the day the server starts.
    if (!m_leaves->load(dataDirectory(), m_clock.start().date(), &m_error))
        return false;
    // The sample notices lie in the weeks up to the moment the server starts.
    if (!m_notices->load(dataDirectory(), m_clock, &m_error))
        return false;
    // The sample posts and replies were written before the server starts.
    if (!m_comments->load(dataDirectory(), m_clock, &m_error))
        return false;
    if (!m_recognize->load(dataDirectory(), &m_error))
        return false;
    // The sample moments lie in the two weeks up to the moment the server starts.
    if (!m_moments->load(dataDirectory(), m_clock, &m_error))
        return false;
    for (const auto &[postId, userId] : m_moments->seededPraise())
        m_store.setPraise(QStringLiteral("002"), postId, userId, true);
    if (!m_uploads->isValid()) {
        m_error = QStringLiteral("cannot create a folder for uploads");
        return false;
    }
    drawPictures();

    const QStringList names = serviceNames();
    for (int i = 0; i < names.size() && m_error.isEmpty(); ++i) {
        auto service = std::make_unique<Service>();
        service->name = names.at(i);
        configure(*service);
        const char *host = "127.0.0.1";
        httplib::Server &server = service->server;
        service->port = portBase > 0 ? (server.bind_to_port(host, portBase + i) ? portBase + i : -1)
                                     : server.bind_to_any_port(host);
        if (service->port <= 0) {
            m_error = QStringLiteral("cannot listen on 127.0.0.1%1 for %2")
                          .arg(portBase > 0 ? QStringLiteral(":%1").arg(portBase + i) : QString(), service->name);
            break;
        }
        m_baseUrls.insert(service->name, QStringLiteral("http://127.0.0.1:%1").arg(service->port));
        m_services.push_back(std::move(service));
    }

    // Every bound socket gets its accept loop, also after a failure, so that stop() can
    // end each one: the library only closes a server whose loop is running.
    for (auto &service : m_services)
        service->thread = platform::serverthread::listen(service->server);
    if (!m_error.isEmpty()) {
        stop();
        return false;
    }
    m_running = true;
    return true;
}

void DevServer::configure(Service &service)
{
    httplib::Server &server = service.server;
    ServiceRoutes *table = &routes(service.name);
    server.set_tcp_nodelay(true);
    platform::serverthread::useListeningOptions(server);
    server.set_payload_max_length(kMaxBodyBytes);
    // A kept connection stays open as long as a real server keeps one (stop() ends them at
    // once): well past the second within which the app sends a request with a body on one, so
    // that such a request never arrives as the server closes the connection.
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server.set_pre_routing_handler([table](const httplib::Request &req, httplib::Response &) {
        // Hands a raw-body route its multipart body unparsed: the request is ours until
        // routing reads the body, and renaming the type keeps the library's parser off it.
        const std::string type = req.get_header_value("Content-Type");
        if (type.rfind("multipart/form-data", 0) == 0 && table->wantsRawBody(QString::fromStdString(req.path))) {
            auto &headers = const_cast<httplib::Request &>(req).headers;
            headers.erase("Content-Type");
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(HttpCall::kRawMultipartHeader, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this, table, name = service.name](const httplib::Request &req, httplib::Response &res) {
        const HttpCall call(req, name, ServiceRoutes::normalisedPath(QString::fromStdString(req.path)));
        LoggedRequest logged{name, call.method(), call.path(), {}, {}};
        if (name.startsWith(QLatin1String("SOAP")) && call.method() == QLatin1String("POST")) {
            if (const auto &soap = call.soapRequest()) {
                logged.operation = soap->operation;
                logged.fields = soap->fields;
            }
        }
        {
            std::lock_guard lock(m_logMutex);
            if (m_requestLog.size() >= kRequestLogLimit)
                m_requestLog.removeFirst();
            m_requestLog.append(std::move(logged));
        }
        if (const std::chrono::milliseconds wait = latencyOf(call.path(), call.soapAction()); wait.count() > 0)
            std::this_thread::sleep_for(wait);
        if (!table->dispatch(call, res))
            Reply::text(res, 404, QStringLiteral("Not Found"));
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
}

void DevServer::stop()
{
    for (auto &service : m_services)
        service->server.stop();
    // Kept-alive connections would otherwise hold the services' threads until they idle out.
    for (auto &service : m_services) {
        if (service->port > 0)
            platform::serverconnections::shutDown(service->port);
    }
    for (auto &service : m_services) {
        if (service->thread.joinable())
            service->thread.join();
    }
    m_services.clear();
    m_baseUrls.clear();
    m_running = false;
}

QString DevServer::baseUrl(const QString &name) const
{
    return m_baseUrls.value(name);
}

QMap<QString, QString> DevServer::environment() const
{
    QMap<QString, QString> env;
    for (const QString &name : serviceNames()) {
        if (m_baseUrls.contains(name))
            env.insert(QStringLiteral("BRIGHTWICK_URL_") + name, m_baseUrls.value(name));
    }
    return env;
}

void DevServer::applyEnvironment() const
{
    const QMap<QString, QString> env = environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        qputenv(it.key().toLatin1().constData(), it.value().toUtf8());
}

bool DevServer::writeEnvironmentFile(const QString &path, QString *error) const
{
    QByteArray lines;
    const QMap<QString, QString> env = environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        lines += (it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8();
    return platform::AtomicFile::write(path, lines, error);
}

QList<LoggedRequest> DevServer::requestLog() const
{
    std::lock_guard lock(m_logMutex);
    return m_requestLog;
}

void DevServer::setLatency(const QString &name, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_logMutex);
    if (delay.count() > 0)
        m_latency.insert(name, delay);
    else
        m_latency.remove(name);
}

std::chrono::milliseconds DevServer::latencyOf(const QString &path, const QString &soapAction) const
{
    std::lock_guard lock(m_logMutex);
    for (auto it = m_latency.cbegin(); it != m_latency.cend(); ++it) {
        if (path.endsWith(it.key()) || (!soapAction.isEmpty() && soapAction.endsWith(it.key())))
            return it.value();
    }
    return std::chrono::milliseconds(0);
}

void DevServer::clearRequestLog()
{
    std::lock_guard lock(m_logMutex);
    m_requestLog.clear();
}

QString DevServer::expand(const QString &text) const
{
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString result = text;
    for (auto it = m_baseUrls.cbegin(); it != m_baseUrls.cend(); ++it)
        result.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return result;
}

QJsonValue DevServer::expand(const QJsonValue &value) const
{
    if (value.isString())
        return expand(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(expand(item));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = expand(it.value());
        return object;
    }
    return value;
}

void DevServer::deliverSms(const QString &phone, const QString &text)
{
    m_store.recordSms(phone, text);
    log(QStringLiteral("[短信] %1: %2").arg(phone, text));
}

void DevServer::log(const QString &line) const
{
    if (m_logSink)
        m_logSink(line);
}

void DevServer::drawPictures()
{
    if (!m_pictures.isEmpty())
        return;
    const auto nameOf = [](const QString &url) { return QUrl(url).fileName().section(QLatin1Char('.'), 0, 0); };
    const QJsonArray activities = m_store.activities();
    for (int i = 0; i < activities.size(); ++i) {
        const QJsonObject activity = activities.at(i).toObject();
        m_pictures.insert(nameOf(activity.value(QStringLiteral("PictureUrl")).toString()),
                          SamplePictures::activity(activity.value(QStringLiteral("title")).toString(), i));
        m_pictures.insert(nameOf(activity.value(QStringLiteral("BtnPicUrl")).toString()),
                          SamplePictures::button(QStringLiteral("立即参加")));
    }
    m_pictures.insert(m_store.welcome().value(QStringLiteral("picture")).toString(), SamplePictures::welcome());
    const auto articlePictures = SampleArticles::pictures();
    for (int i = 0; i < articlePictures.size(); ++i)
        m_pictures.insert(articlePictures.at(i).first, SamplePictures::article(articlePictures.at(i).second, i));
    // Each area that draws its own pictures hands them over as (name, PNG) pairs.
    for (const auto &areaPictures : {CookbookRoutes::pictures(), ResourceRoutes::pictures(), NoticeRoutes::pictures(),
                                     PickUpRoutes::pictures(), CommentRoutes::pictures(),
                                     MomentRoutes::pictures(), ContactRoutes::pictures()}) {
        for (const auto &[name, picture] : areaPictures)
            m_pictures.insert(name, picture);
    }
    // The pick-up persons' and the children's face photos the seed names.
    const auto recognizePictures = m_recognize->seedPictures();
    for (int i = 0; i < recognizePictures.size(); ++i)
        m_pictures.insert(recognizePictures.at(i).first, SamplePictures::avatar(recognizePictures.at(i).second, i + 2));
    const QStringList withAvatar = m_store.accountsWithAvatar();
    for (int i = 0; i < withAvatar.size(); ++i) {
        const auto account = m_store.account(withAvatar.at(i));
        m_pictures.insert(QStringLiteral("avatar-") + withAvatar.at(i),
                          SamplePictures::avatar(account ? account->userName : QString(), i + 2));
    }
}

} // namespace devserver
