/*
 * Stands in for a file server whose code is loaded on the first start(). Setters store each value
 * and also pass it on once a server exists; start() loads the module, makes the server and replays
 * the stored values. Calls that FileServerModule lists go through its function pointers, the
 * others straight to the server.
 */
#include "platform/fileserver/LateFileServer.h"

#include "platform/fileserver/FileServerModule.h"
#include "platform/foundation/LateLibrary.h"

namespace platform {

namespace {
const FileServerModule *lateFileServerModule()
{
    // Looked up once; a null answer is kept too, so later starts fail without another try.
    static const FileServerModule *module =
        LateLibrary::module<FileServerModule>(QStringLiteral(BW_FILESERVER_MODULE), "brightwickFileServerModule");
    return module;
}
} // namespace

void LateFileServer::Release::operator()(FileServer *server) const
{
    module->destroy(server);
}

// The null module is never used: unique_ptr does not call its deleter for a null pointer.
LateFileServer::LateFileServer() : m_server(nullptr, Release {nullptr}) {}

LateFileServer::~LateFileServer() = default;

void LateFileServer::setDocumentRoot(const QString &path)
{
    m_root = path;
    if (m_server)
        m_server->setDocumentRoot(path);
}

QString LateFileServer::documentRoot() const
{
    return m_root;
}

void LateFileServer::setPort(quint16 port)
{
    m_port = port;
    if (m_server)
        m_server->setPort(port);
}

void LateFileServer::setType(const QString &type)
{
    m_type = type;
    if (m_server)
        m_server->setType(type);
}

void LateFileServer::setLengthProvider(FileServer::LengthProvider provider)
{
    m_lengthProvider = provider;
    if (m_server)
        m_server->setLengthProvider(std::move(provider));
}

bool LateFileServer::start(QString *error)
{
    if (!m_server) {
        const FileServerModule *module = lateFileServerModule();
        if (!module) {
            if (error)
                *error = QStringLiteral("the file server's library cannot be loaded");
            return false;
        }
        m_server = std::unique_ptr<FileServer, Release>(module->make(), Release {module});
        m_module = module;
        m_server->setDocumentRoot(m_root);
        // A port never set leaves the server's own default alone, while the type is passed on even
        // when empty.
        if (m_port)
            m_server->setPort(*m_port);
        m_server->setType(m_type);
        m_server->setLengthProvider(m_lengthProvider);
    }
    // A server whose start failed is kept, so the next start() tries the same one again.
    return m_module->start(m_server.get(), error);
}

void LateFileServer::stop()
{
    if (m_server)
        m_module->stop(m_server.get());
}

bool LateFileServer::isRunning() const
{
    return m_server && m_server->isRunning();
}

quint16 LateFileServer::listeningPort() const
{
    return m_server ? m_module->listeningPort(m_server.get()) : 0;
}

} // namespace platform
