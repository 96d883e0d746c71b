#pragma once

#include "platform/httpserver/FileServer.h"

#include <memory>
#include <optional>

namespace platform {

struct FileServerModule;

// The app's FileServer, in a library of its own that opens with the first start():
// cpp-httplib brings OpenSSL and brotli, which the launch screen's first frame should not
// wait for. Settings made before the first start are kept and handed over then. Without the
// library nothing starts and start() says why.
class LateFileServer {
public:
    LateFileServer();
    ~LateFileServer();
    LateFileServer(const LateFileServer &) = delete;
    LateFileServer &operator=(const LateFileServer &) = delete;

    void setDocumentRoot(const QString &path);
    QString documentRoot() const;
    void setPort(quint16 port);
    void setType(const QString &type);
    void setLengthProvider(FileServer::LengthProvider provider);

    bool start(QString *error = nullptr);
    void stop();
    bool isRunning() const;
    quint16 listeningPort() const;

private:
    struct Release {
        const FileServerModule *module = nullptr;
        void operator()(FileServer *server) const;
    };

    const FileServerModule *m_module = nullptr;
    std::unique_ptr<FileServer, Release> m_server;
    // Until the library opens: what the server will be given.
    QString m_root;
    std::optional<quint16> m_port;
    QString m_type;
    FileServer::LengthProvider m_lengthProvider;
};

} // namespace platform
