#pragma once

#include <QList>
#include <QUrl>

namespace platform {

// Hands web, phone, text-message and mail addresses to the desktop. Only those schemes
// are opened: an address that arrives in server data can never start anything else.
// "telprompt:" is dialled as "tel:". In recording mode (the default on the offscreen
// platform, i.e. in tests) nothing leaves the app and the addresses are kept instead.
class UrlOpener {
public:
    static bool canOpenURL(const QUrl &url);
    // False when the scheme is not one of ours or the desktop refused it.
    static bool openURL(const QUrl &url);

    static void setRecording(bool recording);
    static bool isRecording();
    // The addresses as they were handed on (after "telprompt:" became "tel:").
    static QList<QUrl> recorded();
    static void clearRecorded();
};

} // namespace platform
