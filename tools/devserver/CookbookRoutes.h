#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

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
    // The dishes of `day` for a class or child ("food" of that day in "weekRecipe"): empty on
    // a weekend or outside the listed weeks; nothing for one without a cookbook.
    static std::optional<QJsonArray> dishes(const DevServer &server, const QString &classOrChild, const QDate &day);
};

} // namespace devserver
