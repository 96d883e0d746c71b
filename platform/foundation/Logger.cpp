/*
 * Formats each Qt log message as a time, level and text line, masks secrets in the text, and
 * passes it to the sink or standard error. One mutex guards the sink and keeps lines from
 * different threads whole.
 */
#include "platform/foundation/Logger.h"

#include "platform/foundation/Config.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

QMutex sinkLock;
std::function<void(const QString &)> sink;
std::atomic<bool> installed{false};

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "error";
    case QtFatalMsg: return "fatal";
    }
    return "log";
}

// The sink runs with sinkLock held, so it must neither log nor call setSink, or it would deadlock.
// A fatal message is written and flushed before the abort.
void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ')
        + QLatin1String(levelName(type)) + QLatin1Char(' ') + Logger::redact(message);
    {
        QMutexLocker locker(&sinkLock);
        if (sink) {
            sink(line);
        } else {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void Logger::install()
{
    // The atomic exchange lets just one caller through, even when two threads install at once.
    if (installed.exchange(true))
        return;
    qInstallMessageHandler(handle);
}

bool Logger::isInstalled()
{
    return installed.load();
}

void Logger::setSink(std::function<void(const QString &)> newSink)
{
    QMutexLocker locker(&sinkLock);
    sink = std::move(newSink);
}

QString Logger::redact(const QString &message)
{
    static const QRegularExpression userInfo(QStringLiteral("(\\b[a-zA-Z][a-zA-Z0-9+.-]*://)[^/\\s@]+@"));
    static const QRegularExpression fields(QStringLiteral(
        "((?:^|[?&\\s\"'{,])\"?[a-z_]*(?:password|passwd|pwd|secret|token|accesskey)\"?\\s*[=:]\\s*\"?)"
        "[^&\\s\",}]+"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = message;
    out.replace(userInfo, QStringLiteral("\\1***@"));
    out.replace(fields, QStringLiteral("\\1***"));
    for (Key key : {Key::SinaSecret, Key::TencentSecret, Key::QQSecret, Key::PushAccessKey, Key::SmsAppPwd}) {
        const QString secret = Config::key(key);
        // A shorter value could turn up by chance in ordinary text and blot it out.
        if (secret.size() >= 6)
            out.replace(secret, QStringLiteral("***"));
    }
    return out;
}

} // namespace platform
