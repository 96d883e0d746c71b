/*
 * Drives the real comments screen through its own SOAP requests and reads back what it shows and
 * what it sent. A test builds posts with post() and reply(), wraps them with page() and passes
 * them to open(), which registers the answer and shows the screen; waitForShown() then waits for
 * the list to settle. What went out is read with operations() and field(). The screen pointer is
 * null until open(), so shown(), waitForShown() and row() may be called only after it.
 */
#pragma once

// The comments list at the root of a window, every server on loopback fakes and a teacher
// of class C1 (user 12345) logged in. Posts are built from a few fields; replies of
// "theComments" and "deleteReply" from posts and texts.

#include "app_account/AccountScreenFixture.h"

#include "comments/TeacherCommentViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class CommentListFixture : public AccountScreenFixture {
protected:
    // The service's operations share this one path, so a route registered for it does not tell
    // them apart; operations() does, by the SOAPAction header.
    static inline const QByteArray kPath = "/TeacherCommentsInterface.asmx";

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        SettingData &data = SettingData::sharedSettingData();
        // The part before the $ is the userid that post() gives by default, so a post built
        // without one is the logged-in teacher's own.
        data.userId = QStringLiteral("12345$11000000");
        data.provinceCode = QStringLiteral("11000000");
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.userName = QStringLiteral("王芳");
        data.classesArray = {QVariantMap{{QStringLiteral("classId"), QStringLiteral("C1")},
                                         {QStringLiteral("classRoleId"), QStringLiteral("R1")}},
                             QVariantMap{{QStringLiteral("classId"), QStringLiteral("C2")},
                                         {QStringLiteral("classRoleId"), QStringLiteral("R2")}}};
        // The selected row and the current class have to agree: row 0 is C1 with role R1. A test
        // that switches to C2 must change both.
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
    }

    void TearDown() override
    {
        // Visible sheets and alerts are listed for the whole program, so one left open would turn
        // up in the next test's lists.
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AccountScreenFixture::TearDown();
    }

    static QJsonObject reply(const QString &id, const QString &userId, const QString &text, const QString &voice = {})
    {
        // The names and the type are the same in each reply; tests tell replies apart by id, user,
        // text and voice. A duration is given only along with a voice path.
        return {{QStringLiteral("id"), id},
                {QStringLiteral("userid"), userId},
                {QStringLiteral("topictname"), QStringLiteral("李妈妈")},
                {QStringLiteral("followsname"), QStringLiteral("王老师")},
                {QStringLiteral("parentcontent"), text},
                {QStringLiteral("parenttype"), QStringLiteral("001")},
                {QStringLiteral("vieopath"), voice},
                {QStringLiteral("videotime"), voice.isEmpty() ? QString() : QStringLiteral("4")}};
    }

    static QJsonObject post(const QString &id, const QString &userId = QStringLiteral("12345"),
                            const QJsonArray &replies = {}, int pictures = 0, const QString &voice = {})
    {
        QJsonArray thumbnails;
        QJsonArray full;
        for (int i = 0; i < pictures; ++i) {
            // Thumbnail and full picture share an index: pictures = 2 gives t0 and t1 beside p0
            // and p1. The addresses stay on loopback, so no test reaches an outside host.
            thumbnails.append(QJsonObject{{QStringLiteral("thumbnailURL"), QStringLiteral("http://127.0.0.1:9/t%1.png").arg(i)}});
            full.append(QJsonObject{{QStringLiteral("picurl"), QStringLiteral("http://127.0.0.1:9/p%1.png").arg(i)}});
        }
        // The id is worked into the text, so post p1 reads 今天p1表现很好 and can be recognised on
        // screen.
        return {{QStringLiteral("id"), id},
                {QStringLiteral("userid"), userId},
                {QStringLiteral("name"), QStringLiteral("王老师")},
                {QStringLiteral("headpicurl"), QString()},
                {QStringLiteral("date"), QStringLiteral("2015-03-09")},
                {QStringLiteral("time"), QStringLiteral("10:15")},
                {QStringLiteral("content"), QStringLiteral("今天%1表现很好").arg(id)},
                {QStringLiteral("thumbnailURLs"), thumbnails},
                {QStringLiteral("picurls"), full},
                {QStringLiteral("videourl"), voice},
                {QStringLiteral("videotime"), voice.isEmpty() ? QString() : QStringLiteral("7")},
                {QStringLiteral("topic"), replies}};
    }

    static testsupport::FakeReply page(const QJsonArray &posts)
    {
        // An empty array makes a successful page without posts, which is not the same as a failed
        // answer.
        return answer("theComments", QStringLiteral("success"), posts);
    }

    static testsupport::FakeReply answer(const char *operation, const QString &result, const QJsonValue &msg)
    {
        // The message may be any JSON value: an array of posts for a page, a plain text for other
        // answers. An empty page becomes {"msg":[],"result":"success"}, as QJsonObject keeps its
        // keys sorted.
        return soapReply(operation, QJsonDocument(QJsonObject{{QStringLiteral("result"), result}, {QStringLiteral("msg"), msg}})
                                        .toJson(QJsonDocument::Compact));
    }

    static QString field(const testsupport::RecordedRequest &request, const char *operation, const char *name)
    {
        for (const auto &[key, value] : soapChildren(request.body, QString::fromLatin1(operation)))
            if (key == QLatin1String(name))
                return value;
        // A missing element gives a null string, which Qt compares equal to an empty one; use
        // isNull() to tell "not sent" from "sent empty".
        return {};
    }

    // The operations sent to the comments service, in order.
    QStringList operations(const testsupport::FakeServer &server) const
    {
        QStringList out;
        for (const auto &r : server.requests())
            if (r.path == kPath)
                out.append(QString::fromLatin1(r.header("SOAPAction")).section(QLatin1Char('/'), -1));
        return out;
    }

    // Ids of the posts shown, with their reply counts: "p1:2 p2:0".
    QStringList shown() const
    {
        QStringList out;
        // The count comes from the screen's own data, so removing one of two replies turns p1:2
        // into p1:1 while the post stays.
        for (const QVariantMap &p : screen->listArray())
            out.append(p.value(QStringLiteral("id")).toString() + QLatin1Char(':')
                       + QString::number(p.value(QStringLiteral("topic")).toList().size()));
        return out;
    }

    bool waitForShown(const QStringList &ids) const
    {
        // The list alone is not enough: before the first page arrives an empty list already
        // matches an expected empty one, so the fetch must be over too.
        return testsupport::waitFor([&] { return shown() == ids && !screen->isFetching(); });
    }

    TeacherCommentViewController *open(const testsupport::FakeReply &first_page)
    {
        // Registered before the screen is shown, since showing it can send the first request.
        first.on("POST", kPath, first_page);
        screen = show(new TeacherCommentViewController);
        return screen;
    }

    platform::TableViewCell *row(const platform::IndexPath &path) const
    {
        // The cell is asked for only after the row is scrolled into view and pending events have
        // run, so that rows further down the list can be read too.
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        return screen->tableView()->cellForRow(path);
    }

    // Weak, so it turns null if the screen is destroyed during a test.
    QPointer<TeacherCommentViewController> screen;
};
