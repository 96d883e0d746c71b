/*
 * Gives album feed tests a signed-in user, a scripted album service and short ways to drive and
 * read the screen. SetUp() installs one handler that looks each SOAP request up in a shared table
 * of replies, so a test changes the server's behaviour with answerWith() before it triggers the
 * request. open() sets the first page and shows the screen; pullUp() and pullDown() then start
 * fetches, and the wait helpers let the test go on when the screen has settled. sent() and field()
 * read back what was asked.
 */
#pragma once

// The class album feed at the root of a window, every server on loopback fakes, a teacher
// (user 10086 of province 11000000) of classes C1, C2 and C3 logged in, and text metrics
// that do not depend on the installed font. Posts are built from a few fields.

#include "app_account/AccountScreenFixture.h"
#include "moments/MomentMetrics.h"

#include "album/BabyPhotoViewController.h"
#include "core/SettingData.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <memory>
#include <mutex>

class AlbumFeedFixture : public AccountScreenFixture {
protected:
    static inline const QByteArray kPath = "/BabyPhotoInterface.asmx";

    void SetUp() override
    {
        // The base goes first because the handler below is put on its server; the metrics and the
        // animation speed are set before a test can build a screen.
        AccountScreenFixture::SetUp();
        momenttest::install();
        platform::Animation::setSpeedFactor(0);
        signIn(UserTypeTeacher);
        // The handler keeps its own share of the table, so the table lives as long as the handler
        // does, even past the fixture.
        const auto held = replies;
        first.on("POST", kPath, [held](const testsupport::RecordedRequest &request) {
            const QString operation = QString::fromLatin1(request.header("SOAPAction")).section(QLatin1Char('/'), -1);
            // Album lists are keyed by page as well: an action ending in "/babyAlbum" with start 1
            // becomes "babyAlbum:1". Other operations keep their bare name.
            QString key = operation;
            if (operation == QLatin1String("babyAlbum") || operation == QLatin1String("myBabyAlbum"))
                key += QLatin1Char(':') + field(request, operation.toLatin1().constData(), "start");
            const std::lock_guard lock(held->lock);
            // The lookup falls back in steps: the page's own reply, then one set for the whole
            // operation, then a successful empty list.
            return held->byKey.value(key, held->byKey.value(operation, soapReply(operation.toLatin1(), R"({"result":"success","msg":[]})")));
        });
    }

    // Replies by operation ("share") or page ("babyAlbum:1", "myBabyAlbum:0"); a page not
    // set is empty.
    struct Replies {
        // Guards byKey, which the request handler reads while a test may be replacing replies.
        std::mutex lock;
        QMap<QString, testsupport::FakeReply> byKey;
    };
    std::shared_ptr<Replies> replies = std::make_shared<Replies>();
    void answerWith(const QString &key, const testsupport::FakeReply &reply)
    {
        const std::lock_guard lock(replies->lock);
        replies->byKey.insert(key, reply);
    }

    void TearDown() override
    {
        // Sheets still open are closed through their cancel button and without animation, so that
        // none stays up for the next test.
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        // The speed factor is global, so it must go back to 1 for tests that do not use this
        // fixture.
        platform::Animation::setSpeedFactor(1);
        momenttest::uninstall();
        AccountScreenFixture::TearDown();
    }

    void signIn(UserType type)
    {
        SettingData &data = SettingData::sharedSettingData();
        data.userId = QStringLiteral("10086$11000000");
        data.provinceCode = QStringLiteral("11000000");
        data.userType = type;
        // Teachers get "10" and parents "20"; for other user types the text is empty.
        data.oldType = type == UserTypeTeacher ? QStringLiteral("10") : type == UserTypeParent ? QStringLiteral("20") : QString();
        data.userName = QStringLiteral("王芳");
        // Emptied first, since a test may sign in several times and the classes would pile up.
        data.classesArray.clear();
        // The role ids are the class numbers plus 6, so C1 goes with STU7 and C3 with STU9. A test
        // can thus tell whether a request carried the class id or the role id.
        for (const char *id : {"1", "2", "3"})
            data.classesArray.append(QVariantMap{{QStringLiteral("classId"), QStringLiteral("C%1").arg(id)},
                                                 {QStringLiteral("className"), QStringLiteral("大%1班").arg(id)},
                                                 {QStringLiteral("classRoleId"), QStringLiteral("STU%1").arg(QString::number(QString::fromLatin1(id).toInt() + 6))}});
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
    }

    static QJsonObject reply(const QString &id, const QString &userId, const QString &text, const QString &voice = {})
    {
        return {{"topicid", id},          {"userid", userId},         {"topictname", "李妈妈"}, {"followsname", "王老师"},
                {"parentcontent", text},  {"parenttype", "001"},      {"vieopath", voice},
                {"videotime", voice.isEmpty() ? QString() : QStringLiteral("5")}};
    }

    static QJsonObject post(const QString &id, const QJsonObject &extra = {})
    {
        QJsonObject p{{"id", id},       {"name", "王老师"},       {"headpicurl", ""},          {"date", "2026-12-14"},
                      {"time", "09:30"}, {"title", "照片" + id}, {"content", "照片" + id}, {"thumbnailURLs", QJsonArray()},
                      {"picurls", QJsonArray()}, {"IsClick", "1"}, {"ClickCount", "0"}, {"topic", QJsonArray()}};
        // Inserting under an existing key replaces its value, so `extra` overrides the defaults
        // above as well as adding fields.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p.insert(it.key(), it.value());
        return p;
    }

    static QJsonArray thumbnails(int count)
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(QJsonObject{{"thumbnailURL", QStringLiteral("http://127.0.0.1:9/t%1.png").arg(i)}});
        return list;
    }

    // `msg` is any JSON value, so the same helper makes lists of posts, plain message texts and
    // deliberately wrong shapes.
    static testsupport::FakeReply answer(const char *operation, const QString &result, const QJsonValue &msg)
    {
        return soapReply(operation, QJsonDocument(QJsonObject{{"result", result}, {"msg", msg}}).toJson(QJsonDocument::Compact));
    }
    static testsupport::FakeReply page(const QJsonArray &posts) { return answer("babyAlbum", "success", posts); }

    static QString field(const testsupport::RecordedRequest &request, const char *operation, const char *name)
    {
        // Gives the first child of that name; an absent field and an empty one both read as empty
        // text.
        for (const auto &[key, value] : soapChildren(request.body, QString::fromLatin1(operation)))
            if (key == QLatin1String(name))
                return value;
        return {};
    }

    // The album service's requests of one operation, in order.
    QList<testsupport::RecordedRequest> sent(const char *operation) const
    {
        QList<testsupport::RecordedRequest> out;
        // The slash makes the whole operation name match, not merely its ending.
        for (const auto &r : first.requests())
            if (r.path == kPath && r.header("SOAPAction").endsWith(QByteArray("/") + operation))
                out.append(r);
        return out;
    }
    QStringList startsAsked() const
    {
        QStringList out;
        for (const auto &r : sent("babyAlbum"))
            out.append(field(r, "babyAlbum", "start"));
        return out;
    }

    QStringList shown() const
    {
        QStringList out;
        for (const QVariant &p : screen->listArray())
            out.append(p.toMap().value(QStringLiteral("id")).toString());
        return out;
    }
    bool waitForShown(const QStringList &ids) const
    {
        // The ids alone are not enough: a reload that brings the same posts matches before its
        // reply is in, so the fetch must have ended too.
        return testsupport::waitFor([&] { return shown() == ids && !screen->isFetching(); });
    }
    bool waitForIdle() const
    {
        return testsupport::waitFor([&] { return !screen->isFetching(); });
    }

    BabyPhotoViewController *open(const testsupport::FakeReply &firstPage)
    {
        // Set before the screen is shown, so its first fetch finds the reply. It stays in force
        // for later pull-downs until another one replaces it.
        answerWith(QStringLiteral("babyAlbum:0"), firstPage);
        screen = show(new BabyPhotoViewController);
        return screen;
    }

    platform::TableViewCell *row(const platform::IndexPath &path) const
    {
        // Scrolled without animation and followed by a turn of the event loop, so the row is in
        // view when its cell is asked for.
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        return screen->tableView()->cellForRow(path);
    }
    HappyTimeAndbabyPhotoComentCell *actionRow(int section) const
    {
        // The action row is the last of its section, after the post and its replies, so its index
        // grows with the replies.
        const int rows = screen->tableView()->numberOfRows(section);
        return qobject_cast<HappyTimeAndbabyPhotoComentCell *>(row({section, rows - 1}));
    }

    void pullUp() { screen->loadMoreFooter()->beginRefreshing(); }
    void pullDown() { screen->refreshHeader()->beginRefreshing(); }

    // Null until open() is called; the helpers above use it without a check, so open() has to come
    // first.
    QPointer<BabyPhotoViewController> screen;
};
