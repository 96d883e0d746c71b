#pragma once

#include <QString>

#include <functional>

namespace platform {

// The console logger: one Qt message handler, installed once at start, that writes
// "time level message" lines to standard error. Every line is scrubbed first: passwords
// in URLs, password- and token-like query or form fields, and the build's secret keys
// never reach the console.
class Logger {
public:
    // Idempotent; later calls keep the handler installed the first time.
    static void install();
    static bool isInstalled();

    // Where finished lines go (standard error unless a test sets another); an empty
    // function restores standard error.
    static void setSink(std::function<void(const QString &line)> sink);

    static QString redact(const QString &message);
};

} // namespace platform
