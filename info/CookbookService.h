#pragma once

// The cookbook service's calls ("WeekRecipeInterface.asmx", switched by province): each
// names the user and the current class (teacher) or child (parent) of SettingData as they
// stand when the call is made, then the operation's own fields. The network-activity
// indicator shows while the call runs; its reply, or a failure, comes back as a
// CookbookReply while the owner lives. The owner may cancel it (HttpQueue::cancelAllOwnedBy).
//
//   CookbookService::fetch(this, "weekRecipe", {{"weeksid", weekId}},
//                          [screen](const CookbookReply &reply) { ... });

#include "core/requests/SoapCall.h"
#include "info/CookbookReply.h"

#include <functional>

class QObject;

class CookbookService {
public:
    CookbookService() = delete;

    static platform::HttpRequestPtr request(const QString &operation, const SoapFields &moreFields = {});
    static void fetch(QObject *owner, const QString &operation, const SoapFields &moreFields,
                      std::function<void(const CookbookReply &)> done);
};
