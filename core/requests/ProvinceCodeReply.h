#pragma once

// What the user service's "getProvinceCode" answers at login: accepted when its JSON object
// has a "ResultCode" of 0, and then the account's province ("ProvinceCode").
//
//   const ProvinceCodeReply reply = ProvinceCodeReply::read(request.responseData());
//   if (reply.accepted) ... reply.provinceCode ...

#include <QByteArray>
#include <QString>

struct ProvinceCodeReply {
    static constexpr const char *kOperation = "getProvinceCode";

    bool accepted = false;
    QString provinceCode;

    bool operator==(const ProvinceCodeReply &) const = default;
    static ProvinceCodeReply read(const QByteArray &body);
};
