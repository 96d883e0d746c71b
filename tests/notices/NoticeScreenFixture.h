/*
 * Scripts a fake server with notice pages, voice clips and a picture, opens the notices screen
 * against it and turns what the screen shows into values a test can compare. Tests fill a page
 * table through setPage; the server's handler looks the page number up in that same table on each
 * request, so a page may change while a screen is open. SetUp installs the text measure and the
 * sound player before any test opens a screen, and TearDown takes both out again. The helpers
 * further down wait for a page to land, list the days as strings and find a notice's cell.
 */
#pragma once

// The class notices screen on a window, the JSON API on a fake server that answers pages
// of days scripted by the test, voice clips and pictures on the same server, a recording
// sound player, and a text measure that does not depend on the installed fonts: 15 points
// a character, 13 characters a line, 18 points a line.

#include "app_account/AccountScreenFixture.h"

#include "core/SettingData.h"
#include "notices/ChatViewCell.h"
#include "notices/NotificationsViewController.h"
#include "platform/av/RecordingSoundPlayer.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <memory>
#include <mutex>

class NoticeScreenFixture : public AccountScreenFixture {
protected:
    using FakeReply = testsupport::FakeReply;
    static constexpr const char *kPagePath = "/personcenter/getInfoDetailListV4";
    static constexpr const char *kDeletePath = "/personcenter/delInfoDetail";

    // Shared by the test, which writes pages, and the server's handler, which reads them while a
    // screen is fetching. Hold lock around each access to bodies.
    struct Pages {
        std::mutex lock;
        QMap<int, QByteArray> bodies;   // page number -> reply body; others are empty pages
    };
    // Held by shared_ptr so that the handler can keep its own reference and does not depend on the
    // fixture still being there.
    std::shared_ptr<Pages> pages = std::make_shared<Pages>();

    // Rounds the line count up. With a width of 195, 13 characters fit: 15 characters give (15 +
    // 12) / 13 = 2 lines and a size of 195 x 36, while 3 characters give 45 x 18. Empty text
    // measures 0 x 0.
    static QSizeF measureByCharacters(const QString &text, const QFont &, const QSizeF &constraint)
    {
        // A width of zero or less means no limit, so the text stays on one line. The qMax calls
        // keep perLine at 1 or more, because the next line divides by it.
        const int perLine = constraint.width() > 0 ? qMax(1, int(constraint.width() / 15)) : qMax(1, int(text.size()));
        const int lines = text.isEmpty() ? 0 : int((text.size() + perLine - 1) / perLine);
        return QSizeF(lines > 1 ? perLine * 15 : text.size() * 15, lines * 18);
    }

    void SetUp() override
    {
        // The base is set up first and torn down last, so the measure and the player are in place
        // only while the base fixture is up.
        AccountScreenFixture::SetUp();
        platform::TextMeasure::setMeasure(&NoticeScreenFixture::measureByCharacters);
        platform::RecordingSoundPlayer::install();
        const auto held = pages;
        first.on("POST", kPagePath, [held](const testsupport::RecordedRequest &request) {
            const std::lock_guard lock(held->lock);
            // A missing or non-numeric pageNum becomes 0, which gets the empty page unless a test
            // has set a page 0.
            const int page = request.formField(QStringLiteral("pageNum")).toInt();
            return FakeReply::json(held->bodies.value(page, R"({"code":200,"msg":"ok","result":[]})"));
        });
        // Deleting succeeds by default. A test that needs a refusal or a late answer registers
        // another reply for the same path.
        first.on("POST", kDeletePath, FakeReply::json(R"({"code":200,"msg":"删除成功"})"));
        // The two clips differ in their bytes, so a test can tell from the player's data which one
        // was played.
        first.on("GET", "/voice/a.mp3", FakeReply::text(QByteArray("ID3 clip a ").repeated(40)));
        first.on("GET", "/voice/b.mp3", FakeReply::text(QByteArray("ID3 clip b ").repeated(40)));
        FakeReply png = FakeReply::text(testsupport::imageBytes(Qt::darkCyan, QSize(200, 150)));
        png.contentType = "image/png";
        first.on("GET", "/pic/p.png", png);
        signIn(UserTypeTeacher);
    }

    void TearDown() override
    {
        platform::RecordingSoundPlayer::uninstall();
        platform::TextMeasure::setMeasure({});
        AccountScreenFixture::TearDown();
    }

    // May be called again within a test to change the role. Each call goes back to the first
    // class, so select another class after it, not before.
    void signIn(UserType type)
    {
        logIn(QStringLiteral("67890"), QStringLiteral("44000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = type;
        data.classesArray = {QVariantMap{{QStringLiteral("classId"), QStringLiteral("C1")},
                                         {QStringLiteral("className"), QStringLiteral("大一班")},
                                         {QStringLiteral("classRoleId"), QStringLiteral("S77")}},
                             QVariantMap{{QStringLiteral("classId"), QStringLiteral("C2")},
                                         {QStringLiteral("className"), QStringLiteral("中二班")},
                                         {QStringLiteral("classRoleId"), QStringLiteral("S78")}}};
        data.selectedRow = 0;
        // Keeps the current class in step with selectedRow, which was just set to 0.
        data.currentClassDict = data.classesArray.at(0).toMap();
    }

    // --- building replies
    static QJsonObject text(const QString &id, const QString &content, const QString &userId = QStringLiteral("67890"))
    {
        // The default userId is the one signIn logs in with, so the notice counts as the user's
        // own; pass another id for someone else's notice.
        return {{"infoId", id}, {"fileType", 0}, {"content", content}, {"userId", userId}, {"creatorName", "王老师"}};
    }
    QJsonObject voice(const QString &id, const char *clip, int seconds, const QString &userId = QStringLiteral("67890")) const
    {
        // The clip's path is made into a full URL on the fake server, which is why this builder
        // cannot be static. The cell shows the duration as its text, for example 3".
        return {{"infoId", id}, {"fileType", 2}, {"filePath", first.url(QString::fromLatin1(clip))}, {"duration", seconds},
                {"userId", userId}, {"creatorName", "王老师"}};
    }
    QJsonObject picture(const QString &id, const QString &userId = QStringLiteral("67890")) const
    {
        return {{"infoId", id}, {"fileType", 1}, {"filePath", first.url(QStringLiteral("/pic/p.png"))}, {"userId", userId},
                {"creatorName", "王老师"}};
    }
    static QJsonObject day(const QString &label, const QJsonArray &notices)
    {
        return {{"dateOfFormat", label}, {"infoDetails", notices}};
    }
    // Give the days, and the notices within a day, newest first; the screen turns both orders
    // round. The page takes effect with the next request for it.
    void setPage(int page, const QJsonArray &days)
    {
        setPageBody(page, QJsonDocument(QJsonObject{{"code", 200}, {"msg", "ok"}, {"result", days}}).toJson(QJsonDocument::Compact));
    }
    void setPageBody(int page, const QByteArray &body)
    {
        const std::lock_guard lock(pages->lock);
        pages->bodies.insert(page, body);
    }

    // --- driving the screen
    NotificationsViewController *openScreen()
    {
        auto *screen = new NotificationsViewController;
        show(screen);
        return screen;
    }
    // Counts over the whole test, not per screen: the first page of a second screen is call 2 if
    // the first screen made one call.
    int pageCalls() const { return callsTo(first, kPagePath); }
    testsupport::RecordedRequest lastRequestTo(const QByteArray &path) const { return first.lastRequest(path); }
    // Waits until `calls` page requests went out and the screen has shown the last one.
    bool fetched(NotificationsViewController *screen, int calls)
    {
        // The request count alone is not enough, since it rises before the screen has handled the
        // reply. The other two conditions hold only once the fetch is over and the header has gone
        // back to rest.
        return testsupport::waitFor([&] {
            return pageCalls() >= calls && !screen->isFetching() && !screen->refreshHeader()->isRefreshing();
        });
    }

    // What the list shows, top to bottom: "label: id id id" per section.
    static QStringList shownDays(NotificationsViewController *screen)
    {
        QStringList days;
        platform::TableView *table = screen->tableSection();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            QStringList ids;
            // value() yields an empty day if the table should have more sections than the list, so
            // a mismatch shows up as a failed comparison instead of stopping on an index.
            for (const QXNewsInfo &n : screen->listArray().value(s).InfoDetails)
                ids << n.infoId;
            days << screen->listArray().value(s).DateOfFormat + QStringLiteral(": ") + ids.join(QLatin1Char(' '));
        }
        return days;
    }
    static bool atBottom(NotificationsViewController *screen)
    {
        platform::TableView *table = screen->tableSection();
        // Half a point of tolerance absorbs rounding in the layout.
        return qAbs(table->contentOffset().y() - table->maximumOffset().y()) < 0.5;
    }
    // The newest notice's row ends at the bottom of the list.
    static bool lastRowAtBottom(NotificationsViewController *screen)
    {
        platform::TableView *table = screen->tableSection();
        // An empty table gives -1, which must be turned away before a row is asked for.
        const int section = table->numberOfSections() - 1;
        if (section < 0)
            return false;
        // The row's rectangle is in content coordinates, so it is compared with the offset plus
        // the visible height: offset 100 and height 400 put the bottom edge at 500.
        const QRectF row = table->rectForRow(platform::IndexPath{section, table->numberOfRows(section) - 1});
        return qAbs(row.bottom() - (table->contentOffset().y() + table->frame().height())) < 0.5;
    }
    // The cell of the notice with that id, scrolled into view.
    static ChatViewCell *cellOf(NotificationsViewController *screen, const QString &id)
    {
        // Searches the screen's data, not its cells, so rows out of view are found too. The first
        // match wins, so ids should be unique; an unknown id returns nullptr.
        for (int s = 0; s < screen->listArray().size(); ++s) {
            const auto &notices = screen->listArray().at(s).InfoDetails;
            for (int r = 0; r < notices.size(); ++r) {
                if (notices.at(r).infoId != id)
                    continue;
                const platform::IndexPath path{s, r};
                // A row out of view may have no cell. Scrolling without animation and then running
                // the event loop gives the table the chance to make one.
                screen->tableSection()->scrollToRow(path, platform::TableView::ScrollPosition::Middle, false);
                testsupport::spin();
                ChatViewCell *cell = screen->cellAt(path);
                // Lays the cell out at once, so that touches aimed at its subviews use current
                // frames.
                if (cell)
                    cell->layoutIfNeeded();
                return cell;
            }
        }
        return nullptr;
    }
};
