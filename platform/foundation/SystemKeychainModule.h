#pragma once

// What the keychain library hands to the program that opens it: qtkeychain's jobs.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

enum class SystemKeychainOp { Read, Write, Delete };
// Unavailable: no secret service answers (or none is implemented here).
enum class SystemKeychainOutcome { Ok, NotFound, Unavailable, Failed };

struct SystemKeychainModule {
    // Starts the job on the calling thread, whose event loop must run: `done` is called there
    // once, with the item's data for a read that found it. A write never falls back to a plain
    // settings file.
    void (*start)(SystemKeychainOp op, const QString &service, const QString &key, const QByteArray &data,
                  std::function<void(SystemKeychainOutcome, const QByteArray &)> done);
};

} // namespace platform
