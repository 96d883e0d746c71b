#include "platform/foundation/LateLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <dlfcn.h>

namespace platform {

void *LateLibrary::symbol(const QString &builtPath, const char *symbol)
{
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(builtPath).fileName());
    QByteArray why;
    for (const QString &path : {builtPath, besideProgram}) {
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
