#pragma once

// A private X display (Xvfb) for a case that only shows on a real display while its suite runs
// offscreen: the case runs in a program started on it, with environment().

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

class PrivateDisplay {
public:
    // Starts Xvfb with one screen of `screen` (width x height x depth) and waits for its name.
    explicit PrivateDisplay(const QString &screen = QStringLiteral("640x1136x24"));
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Empty once the display runs, else what went wrong.
    QString error() const { return m_error; }
    // This process's environment with the display and Qt's X platform.
    QProcessEnvironment environment() const;

private:
    QProcess m_server;
    QString m_name;
    QString m_error;
};

} // namespace testsupport
