/*
 * Translates the machine identifier reported by the device into a readable name with a fixed
 * table. ToolClass compares these names as text to decide whether the device can phone, so they
 * serve as keys as well as labels.
 */
#include "core/foundation/UIDeviceHardware.h"

#include "platform/foundation/Device.h"

#include <utility>

QString UIDeviceHardware::platform()
{
    return platform::Device::machine();
}

QString UIDeviceHardware::platformString()
{
    return platformStringForIdentifier(platform());
}

QString UIDeviceHardware::platformStringForIdentifier(const QString &identifier)
{
    static const std::pair<const char *, const char *> names[] = {
        {"iPhone1,1", "iPhone 1G"},      {"iPhone1,2", "iPhone 3G"},     {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},       {"iPhone3,3", "Verizon iPhone 4"}, {"iPhone4,1", "iPhone 4S"},
        {"iPod1,1", "iPod Touch 1G"},    {"iPod2,1", "iPod Touch 2G"},   {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},    {"iPad1,1", "iPad"},            {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,2", "iPad 2 (GSM)"},     {"iPad2,3", "iPad 2 (CDMA)"},   {"i386", "Simulator"},
        {"x86_64", "Simulator"},
    };
    // The match is exact and case-sensitive: "iPhone4,1" gives "iPhone 4S", while "iPhone5,1" is
    // not in the table and falls through to the return below.
    for (const auto &[id, name] : names) {
        if (identifier == QLatin1String(id))
            return QString::fromLatin1(name);
    }
    return identifier;
}
