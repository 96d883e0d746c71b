#pragma once

#include <QString>

// The device's machine identifier and its marketing name, for the test whether the device
// can phone.
class UIDeviceHardware {
public:
    // e.g. "iPhone4,1".
    static QString platform();
    // The marketing name of a known identifier ("iPhone 4S", "Simulator"); any other
    // identifier is answered unchanged.
    static QString platformString();
    static QString platformStringForIdentifier(const QString &identifier);
};
