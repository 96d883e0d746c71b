/*
 * Gives cookbook tests a logged-in parent, a fixed date and helpers for both ends of the exchange.
 * Replies are built from the inside out: `dish` goes into `week`, `week` into `success`, and the
 * resulting bytes into recipeReply. openCookbook registers the reply, shows the screen and stores
 * it in `cookbook`, which the page helpers such as grid, tab and cards read, so it has to be
 * called first. For requests, xmlChildren and etreeChildren list the same elements through two
 * separate parsers, so a test can compare them.
 */
#pragma once

// The weekly cookbook and its week list on a window of their own, every server on loopback
// fakes (see RequestFixture), the application's clock pinned to a chosen day, and replies
// of the cookbook service built from JSON.

#include "app_account/AccountScreenFixture.h"

#include "info/CooKBookViewController.h"
#include "info/CookbookCell.h"
#include "info/RootScrollView.h"
#include "info/TopScrollView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Screenshot.h"
#include "platform/net/XmlDocument.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Days of the week of 14 December 2026 (a Monday).
namespace cookbookdays {
inline const QDate kMonday(2026, 12, 14);
inline const QDate kTuesday(2026, 12, 15);
inline const QDate kWednesday(2026, 12, 16);
inline const QDate kThursday(2026, 12, 17);
inline const QDate kFriday(2026, 12, 18);
inline const QDate kSaturday(2026, 12, 19);
inline const QDate kSunday(2026, 12, 20);
} // namespace cookbookdays

// The clock stands still: each reading gives 9:30 on `day`, however long the test runs, and the
// second function stays at 0. The lambda holds its own copy of the time because it outlives this
// call. The setting lasts on the shared application until another clock is set, which TearDown
// does.
inline void pinCookbookClock(const QDate &day)
{
    const QDateTime at(day, QTime(9, 30));
    platform::Application::shared().setClock(
        {[at] { return at; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
}

class CookbookFixture : public AccountScreenFixture {
protected:
    // A reply the screens cannot show, and what the HUD says for it.
    struct BadReply {
        const char *name;
        testsupport::FakeReply reply;
        const char *hud;
    };

    static inline const QByteArray kPath = "/WeekRecipeInterface.asmx";

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // Wednesday is only the default; a test can call pinCookbookClock again with another day
        // before it opens the screen.
        pinCookbookClock(cookbookdays::kWednesday);
        SettingData &data = SettingData::sharedSettingData();
        // The part of the user id after the $ is the same as the province code below; keep the two
        // in step when a test changes one.
        data.userId = QStringLiteral("12345$37000000");
        data.provinceCode = QStringLiteral("37000000");
        data.userType = UserTypeParent;
        data.oldType = QStringLiteral("20");
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C7")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("S9")},
                                 {QStringLiteral("schoolName"), QStringLiteral("向日葵幼儿园")}};
    }

    // Undoes this class's own changes first and leaves the base class for last, the reverse of
    // SetUp. The panel and the clock belong to shared objects, so without these calls an open
    // panel or the pinned day would carry over into the next test.
    void TearDown() override
    {
        platform::ModalPanel::shared().hide(false);
        platform::Application::shared().setClock(platform::Application::Clock::system());
        AccountScreenFixture::TearDown();
    }

    // A dish as the service sends it.
    static QJsonObject dish(const QString &word, const QString &ingredients, const QString &meal,
                            const QString &picture = QStringLiteral("http://127.0.0.1:9/dish.png"))
    {
        QJsonObject out{{QStringLiteral("word"), word},
                        {QStringLiteral("foodingredient"), ingredients},
                        {QStringLiteral("breakfast"), meal}};
        // An empty `picture` leaves the key out altogether, which gives a dish without a picture
        // instead of one with an empty address.
        if (!picture.isEmpty())
            out.insert(QStringLiteral("pictures"), picture);
        return out;
    }

    // A week of day records: `dishesPerDay[i]` dishes on day i, named "<day>-<n>".
    static QJsonArray week(const QList<int> &dishesPerDay)
    {
        QJsonArray days;
        for (int day = 0; day < dishesPerDay.size(); ++day) {
            QJsonArray food;
            for (int n = 0; n < dishesPerDay.at(day); ++n)
                food.append(dish(QStringLiteral("菜%1-%2").arg(day).arg(n), QStringLiteral("配料%1").arg(n),
                                 QStringLiteral("午餐")));
            // A count of 0 still adds a day, with an empty food array, so positions keep matching
            // days. For example, week({2, 0}) gives day 0 the dishes 菜0-0 and 菜0-1 and day 1 none.
            days.append(QJsonObject{{QStringLiteral("food"), food}});
        }
        return days;
    }

    // Wraps any JSON value as the msg of a successful answer, so a test can pass a week as well as
    // a value of the wrong type.
    static QByteArray success(const QJsonValue &msg)
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                         {QStringLiteral("msg"), msg}})
            .toJson(QJsonDocument::Compact);
    }

    // Takes bytes, not a JSON object, so text that is not valid JSON can be sent as well.
    static testsupport::FakeReply recipeReply(const QByteArray &json)
    {
        return soapReply("weekRecipe", json);
    }

    // The cookbook at the root of the window, its first fetch answered by `reply`.
    CooKBookViewController *openCookbook(const testsupport::FakeReply &reply, testsupport::FakeServer *server = nullptr)
    {
        (server ? server : &first)->on("POST", kPath, reply);
        // The reply has to be registered before this point, because showing the screen can already
        // set off the fetch. Without a `server` argument it is registered on `first`.
        auto *screen = show(new CooKBookViewController);
        cookbook = screen;
        return screen;
    }

    int requestsTo(const testsupport::FakeServer &server) const { return callsTo(server, kPath); }

    // `day` is an index from 0 into the pages of the scroll view and must be within its range;
    // `cookbook` must point to a live screen.
    platform::CollectionView *grid(int day) const { return cookbook->rootScrollView()->collectionViewArray().at(day); }
    platform::ImageView *placeholder(int day) const { return cookbook->rootScrollView()->imageViewArray().at(day); }
    // Checks grid and placeholder together, so a page showing both or neither satisfies neither
    // this nor showsPlaceholder. The two are therefore not opposites: to test for the placeholder,
    // call showsPlaceholder and do not negate this.
    bool showsDishes(int day) const { return !grid(day)->hidden() && placeholder(day)->hidden(); }
    bool showsPlaceholder(int day) const { return grid(day)->hidden() && !placeholder(day)->hidden(); }

    // Covers only cells now visible in the grid, so a day with more dishes than fit returns fewer
    // cards than it has.
    QList<CookbookCell *> cards(int day) const
    {
        QList<CookbookCell *> out;
        for (platform::CollectionViewCell *cell : grid(day)->visibleCells())
            if (auto *card = qobject_cast<CookbookCell *>(cell))
                out.append(card);
        // Puts the cards in reading order whatever order the grid returns: rows from top to
        // bottom, then left to right. A card at x 200, y 0 comes before one at x 0, y 100.
        std::sort(out.begin(), out.end(), [](CookbookCell *a, CookbookCell *b) {
            return std::pair(a->frame().y(), a->frame().x()) < std::pair(b->frame().y(), b->frame().x());
        });
        return out;
    }

    // Tab tags start at 100, so day 2 has the button tagged 102.
    platform::Button *tab(int day) const { return cookbook->topScrollView()->buttonWithTag(100 + day); }

    // Waits until the day's page is on show, settled, with `n` cards.
    bool waitForCards(int day, int n) const
    {
        // The offset must match exactly, so a page still sliding in does not count: day 2 needs
        // twice kPageWidth. The result is false if the wait runs out.
        return testsupport::waitFor([&] {
            return showsDishes(day) && cards(day).size() == n
                   && cookbook->rootScrollView()->contentOffset().x() == day * RootScrollView::kPageWidth;
        });
    }

    // The operation's children as the app's own XML reader finds them, in order.
    static QList<QPair<QString, QString>> xmlChildren(const QByteArray &body, const QString &operation)
    {
        const platform::XmlDocument document(body);
        QList<QPair<QString, QString>> out;
        // XPath positions start at 1. The loop has no upper limit and ends at the first position
        // with no element, where the name comes back missing or empty.
        for (int i = 1;; ++i) {
            // Matching by local-name() finds the operation whatever namespace or prefix it
            // carries.
            const QString child = QStringLiteral("//*[local-name()='%1']/*[%2]").arg(operation).arg(i);
            const auto name = document.stringForXPath(QStringLiteral("local-name(%1)").arg(child));
            if (!name || name->isEmpty())
                return out;
            // A child without text is kept with an empty string, so it still takes its place in
            // the order.
            out.append({*name, document.stringForXPath(child).value_or(QString())});
        }
    }

    // The operation's children as Python's xml.etree reads them: name and text, in order.
    static QList<QPair<QString, QString>> etreeChildren(const QByteArray &body, const QString &operation)
    {
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                                     "root = E.fromstring(sys.stdin.buffer.read())\n"
                                     "op = root.find('.//{http://tempuri.org/}%1')\n"
                                     "for c in op:\n"
                                     "    sys.stdout.buffer.write((c.tag.split('}')[1] + '\\t' + (c.text or '') + '\\n').encode())\n")
                          .arg(operation)});
        python.write(body);
        // The script reads its input to the end, so the channel must be closed. Otherwise Python
        // would keep waiting for more, and the wait below, which has no time limit, would not
        // return.
        python.closeWriteChannel();
        python.waitForFinished(-1);
        QList<QPair<QString, QString>> out;
        // Skipping empty parts drops the piece after the last line break. A child without text
        // still prints its name and a tab, so it is not lost. The text is everything after the
        // first tab, so further tabs stay in it.
        for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                          Qt::SkipEmptyParts))
            out.append({line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1)});
        return out;
    }

    // Set by openCookbook and not an owner: it is null before that call and again once the screen
    // is destroyed. The helpers above use it without a null check.
    QPointer<CooKBookViewController> cookbook;
};
