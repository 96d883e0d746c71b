#pragma once

// The class moments feed on a window, the JSON API on a fake server that answers the pages
// the test scripts (other pages are empty), pictures and voice clips on the same server,
// and text metrics that do not depend on the installed font (MomentMetrics.h). A tapped video
// opens the movie player's web view on the recording backend: the tests look at what the
// player is asked to show, and the real engine stays in the suites that link it.

#include "app_account/AccountScreenFixture.h"
#include "moments/MomentMetrics.h"

#include "core/SettingData.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <memory>
#include <mutex>

class MomentFeedFixture : public AccountScreenFixture {
protected:
    using FakeReply = testsupport::FakeReply;
    static constexpr const char *kPagePath = "/babyHappyMoment/getHappyMoment";

    struct Pages {
        std::mutex lock;
        QMap<int, FakeReply> replies;   // page number -> reply; others are empty pages
    };
    std::shared_ptr<Pages> pages = std::make_shared<Pages>();

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        momenttest::install();
        platform::WebView::setBackendFactory([] { return new platform::RecordingWebBackend(); });
        const auto held = pages;
        first.on("GET", kPagePath, [held](const testsupport::RecordedRequest &request) {
            const std::lock_guard lock(held->lock);
            const int page = request.queryItem(QStringLiteral("pageNum")).toInt();
            return held->replies.value(page, FakeReply::json(R"({"code":200,"msg":"查询成功","result":{"lists":[]}})"));
        });
        FakeReply png = FakeReply::text(testsupport::imageBytes(QColor(120, 180, 90), QSize(200, 150)));
        png.contentType = "image/png";
        first.on("GET", "/pic/p.png", png);
        signIn(UserTypeTeacher);
    }

    void TearDown() override
    {
        momenttest::uninstall();
        AccountScreenFixture::TearDown();
        platform::WebView::setBackendFactory({});
    }

    void signIn(UserType type)
    {
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = type;
        data.userName = QStringLiteral("王芳");
        data.classesArray = {QVariantMap{{QStringLiteral("classId"), QStringLiteral("C1")},
                                         {QStringLiteral("className"), QStringLiteral("大一班")},
                                         {QStringLiteral("classRoleId"), QStringLiteral("S7")},
                                         {QStringLiteral("schoolId"), QStringLiteral("K5")}}};
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
    }

    // --- building replies
    QJsonObject post(const QString &id, const QJsonObject &extra = {}) const
    {
        QJsonObject p{{"id", id}, {"realname", "王老师"}, {"createtime", "2026-12-14 10:00:00"}, {"title", "帖子" + id},
                      {"isclick", "0"}, {"clickcount", 0}, {"comments", QJsonArray()}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p.insert(it.key(), it.value());
        return p;
    }
    QJsonArray pictures(int count) const
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(QJsonObject{{"picurl", first.url(QStringLiteral("/pic/p.png"))}});
        return list;
    }
    static QJsonObject reply(const QString &id, const QString &writerId, const QString &text, const QString &type = "001")
    {
        return {{"topicid", id}, {"topictname", "李妈妈"}, {"followsname", "王老师"}, {"parentcontent", text},
                {"parenttype", type}, {"videopath", ""}, {"videotime", ""}, {"userid", writerId}};
    }
    void setPage(int page, const QJsonArray &posts)
    {
        setPageReply(page, FakeReply::json(QJsonDocument(QJsonObject{{"code", 200}, {"msg", "查询成功"},
                                                                     {"result", QJsonObject{{"lists", posts}, {"totalpage", 9}}}})
                                               .toJson(QJsonDocument::Compact)));
    }
    void setPageReply(int page, const FakeReply &reply)
    {
        const std::lock_guard lock(pages->lock);
        pages->replies.insert(page, reply);
    }

    // --- driving the screen
    HappyTimeViewController *openFeed()
    {
        auto *screen = new HappyTimeViewController;
        show(screen);
        return screen;
    }
    int pageCalls() const { return callsTo(first, kPagePath); }
    QString lastPageAsked() const { return first.lastRequest(kPagePath).queryItem(QStringLiteral("pageNum")); }
    // Waits until `calls` page requests went out and the screen has taken the last one.
    // Count the calls before the pull or post that asks: Qt sends from its own thread, so
    // the request can reach the server before that call returns.
    bool fetched(HappyTimeViewController *screen, int calls)
    {
        return testsupport::waitFor([&] {
            return pageCalls() >= calls && !screen->isFetching() && !screen->refreshHeader()->isRefreshing()
                && !screen->loadMoreFooter()->isRefreshing();
        });
    }
    // The ids of the posts shown, top to bottom.
    static QStringList shownPosts(HappyTimeViewController *screen)
    {
        QStringList ids;
        for (int s = 0; s < screen->tableView()->numberOfSections(); ++s)
            ids << screen->postAt(s).value_or(QVariantMap()).value(QStringLiteral("id")).toString();
        return ids;
    }
};
