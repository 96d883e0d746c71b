#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace devserver {

class DevServer;

// The class notices on the JSON API (and its second host): "personcenter/getInfoDetailListV4"
// pages the days of a class (8 a page, newest first) and "personcenter/delInfoDetail" deletes
// a notice for its author only ("无权删除" to anyone else).
class NoticeRoutes {
public:
    static void install(DevServer &server);
    // The notice photos, drawn at start: name (as served under /pictures/) and PNG bytes.
    static QList<QPair<QString, QByteArray>> pictures();
};

} // namespace devserver
