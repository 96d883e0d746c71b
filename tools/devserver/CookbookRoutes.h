#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace devserver {

class DevServer;

// The weekly cookbook ("WeekRecipeInterface.asmx"): the six latest weeks with a menu for a
// class or child ("theweeks") and the menu of one of them ("weekRecipe"), Monday first,
// weekdays with two to four dishes and an empty weekend. The seed child 71002 has no menu.
class CookbookRoutes {
public:
    static void install(DevServer &server);
    // The dish pictures, drawn at start: name (as served under /pictures/) and PNG bytes.
    static QList<QPair<QString, QByteArray>> pictures();
};

} // namespace devserver
