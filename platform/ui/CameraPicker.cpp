/*
 * Keeps one process-wide camera permission that starts as granted and is shared by every picker.
 * requestAccess() turns only an undecided answer into a grant, so a denied or restricted one
 * stays.
 */
#include "platform/ui/CameraPicker.h"

namespace platform {

namespace {
CameraPicker::Authorization &status()
{
    static CameraPicker::Authorization value = CameraPicker::Authorization::Authorized;
    return value;
}
} // namespace

CameraPicker::CameraPicker(QObject *parent)
    : ImagePicker(parent)
{
    setSourceType(SourceType::Camera);
}

CameraPicker::Authorization CameraPicker::authorizationStatus()
{
    return status();
}

void CameraPicker::requestAccess()
{
    if (status() == Authorization::NotDetermined)
        status() = Authorization::Authorized;
}

void CameraPicker::setAuthorizationStatus(Authorization value)
{
    status() = value;
}

} // namespace platform
