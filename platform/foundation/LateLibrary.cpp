#include "platform/foundation/LateLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <dlfcn.h>

#include <mutex>

namespace platform {

void *LateLibrary::symbol(const QString &builtPath, const char *symbol)
{
    // Worker threads open libraries too (SOAP replies are read on them). dlopen itself is safe
    // there, but the program's folder is worked out (and cached by Qt) on the first call that
    // needs it: one opening at a time.
    static std::mutex opening;
    const std::lock_guard<std::mutex> lock(opening);
    QByteArray why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString path = attempt == 0
            ? builtPath
            : QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(builtPath).fileName());
        void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = dlerror();
            continue;
        }
        if (void *found = dlsym(library, symbol))
            return found;
        why = dlerror();
    }
    qCritical("%s cannot be loaded: %s", QFile::encodeName(QFileInfo(builtPath).fileName()).constData(), why.constData());
    return nullptr;
}

} // namespace platform
