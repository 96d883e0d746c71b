#pragma once

#include <QString>

namespace platform {

// The system's general pasteboard (the application clipboard); works on the offscreen
// platform too. Needs a QGuiApplication.
class Pasteboard {
public:
    static Pasteboard &generalPasteboard();

    QString string() const;
    void setString(const QString &text);

private:
    Pasteboard() = default;
};

} // namespace platform
