#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace devserver {

class DevServer;

// The class moments on the JSON API (and its second host): "babyHappyMoment/getHappyMoment"
// pages the posts a teacher's school or a parent's child's class sees, and
// "babyHappyMoment/getMyHappyMoment" the asking user's own posts, both newest first with
// the asking user's praise state ("isclick") and the praise count from the praise store.
class MomentRoutes {
public:
    static void install(DevServer &server);
    // The moment pictures, drawn at start: name (as served under /pictures/) and PNG bytes.
    static QList<QPair<QString, QByteArray>> pictures();
};

} // namespace devserver
