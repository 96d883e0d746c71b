// Replays fuzz corpora without libFuzzer: fuzz_replay <target> <file or folder>...
// feeds every file (folders recursively, in name order) to the target once.

#include "fuzz/FuzzTarget.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>

namespace {

QMap<QString, fuzzreplay::Target> &fuzzReplayTargets()
{
    static QMap<QString, fuzzreplay::Target> targets;
    return targets;
}

QStringList fuzzReplayFiles(const QString &path)
{
    if (QFileInfo(path).isFile())
        return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

bool fuzzreplay::registerTarget(const char *name, Target target)
{
    fuzzReplayTargets().insert(QString::fromLatin1(name), target);
    return true;
}

int main(int argc, char **argv)
{
    // A GUI application: the text layout target needs fonts; the others do not mind one.
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    const fuzzreplay::Target target = args.size() >= 3 ? fuzzReplayTargets().value(args[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay <%s> <file or folder>...\n",
                     qPrintable(fuzzReplayTargets().keys().join(QLatin1Char('|'))));
        return 2;
    }
    int replayed = 0;
    for (const QString &path : args.mid(2)) {
        const QStringList files = fuzzReplayFiles(path);
        if (files.isEmpty()) {
            std::fprintf(stderr, "no inputs in %s\n", qPrintable(path));
            return 2;
        }
        for (const QString &file : files) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 2;
            }
            const QByteArray bytes = input.readAll();
            // Shown by the test run when the target aborts on this input.
            std::fprintf(stderr, "replaying %s\n", qPrintable(file));
            std::fflush(stderr);
            target(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%s: %d inputs replayed\n", qPrintable(args[1]), replayed);
    return 0;
}
