// The devserver command: every loopback service of the sample platform until SIGINT or SIGTERM.
#include "tools/devserver/DevServer.h"
#include "tools/devserver/SampleVideo.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <csignal>
#include <pthread.h>
#include <thread>

int main(int argc, char **argv)
{
    // A shell starts background jobs with SIGINT ignored; an ignored signal never reaches
    // sigwait(), so both signals get their default handling back first. The servers'
    // threads inherit the mask below, so the signals wait for sigwait().
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Fonts for the sample pictures need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in for the kindergarten platform's servers."));
    parser.addHelpOption();
    const QCommandLineOption envFile(QStringLiteral("env-file"),
                                     QStringLiteral("Write the BRIGHTWICK_URL_* lines to <path>."), QStringLiteral("path"));
    const QCommandLineOption portBase(QStringLiteral("port-base"),
                                      QStringLiteral("Listen on <n>, <n>+1, ... instead of free ports."), QStringLiteral("n"));
    parser.addOption(envFile);
    parser.addOption(portBase);
    parser.process(app);

    // Every line below goes to the server's console (standard output), as its SMS texts do.
    devserver::DevServer server;

    int base = 0;
    if (parser.isSet(portBase)) {
        bool ok = false;
        base = parser.value(portBase).toInt(&ok);
        if (!ok || base <= 0 || base + devserver::DevServer::serviceNames().size() > 65535) {
            server.log(QStringLiteral("devserver: --port-base needs a port number"));
            return 2;
        }
    }

    if (!server.start(base)) {
        server.log(QStringLiteral("devserver: ") + server.errorString());
        return 1;
    }

    server.log(QStringLiteral("Sample accounts (login name / password):"));
    for (const devserver::SampleAccount &account : server.sampleAccounts())
        server.log(QStringLiteral("  %1 / %2   %3  %4").arg(account.loginName, account.password, account.kind, account.userName));
    server.log(QString());
    const QMap<QString, QString> env = server.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        server.log(it.key() + QLatin1Char('=') + it.value());
    if (parser.isSet(envFile)) {
        QString error;
        if (!server.writeEnvironmentFile(parser.value(envFile), &error)) {
            server.log(QStringLiteral("devserver: cannot write %1: %2").arg(parser.value(envFile), error));
            return 1;
        }
    }
    // The sample videos take a few seconds to encode the first time; the first person to
    // open one should not wait for it.
    std::thread warm([] {
        devserver::SampleVideo::lesson();
        devserver::SampleVideo::cameraClip();
    });

    server.log(QStringLiteral("\nSMS codes are printed here as they are sent. Ctrl+C stops the devserver."));

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    warm.join();
    return 0;
}
