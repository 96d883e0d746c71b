#pragma once

// What the app store's lookup of the app's own entry says: whether it found the entry
// ("results" is a list with at least one element) and the version of the last entry
// listed (empty when it names none).
//
//   const AppStoreLookupReply reply = AppStoreLookupReply::read(request.responseData());
//   if (reply.found) ... reply.version ...

#include <QByteArray>
#include <QString>

struct AppStoreLookupReply {
    bool found = false;
    QString version;

    bool operator==(const AppStoreLookupReply &) const = default;
    static AppStoreLookupReply read(const QByteArray &body);
};
