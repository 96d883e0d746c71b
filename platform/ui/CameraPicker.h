#pragma once

#include "platform/ui/ImagePicker.h"

namespace platform {

// The camera: an image picker on the camera source, behind the camera permission. The
// desktop grants it; tests set what the person answered.
class CameraPicker : public ImagePicker {
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };

    explicit CameraPicker(QObject *parent = nullptr);

    static Authorization authorizationStatus();
    static void setAuthorizationStatus(Authorization status);
    static bool isAuthorized() { return authorizationStatus() == Authorization::Authorized; }
    // Asks the person for camera access; the desktop's answer is yes. Nobody waits for it.
    static void requestAccess();
};

} // namespace platform
