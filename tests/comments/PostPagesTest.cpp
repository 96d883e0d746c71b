#include "support/TestSupport.h"

#include "comments/PostPages.h"
#include "comments/TeacherCommentsReply.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ProgressHUD.h"

namespace {

struct PostPagesCase {
    const char *name;
    int refresh;
    TeacherCommentsReply::Kind kind;
    bool withPost;
    bool cancelled;
    PostPages::Outcome outcome;
    QString hud;
    int pageAfter;
};

} // namespace

// What each answer to a page does to the paging: its message, its outcome and the page
// number the next pull-up continues from (a page never shown is asked for again).
TEST(PostPagesTest, EachAnswerShowsItsMessageAndLeavesThePageToAskForNext)
{
    const QString refusal = QStringLiteral("该班级已停用");
    const std::vector<PostPagesCase> cases = {
        {"next page failed", PostPages::NextPage, TeacherCommentsReply::Kind::Failed, false, false,
         PostPages::Outcome::Failed, PostPages::kFailedText, 3},
        {"next page refused", PostPages::NextPage, TeacherCommentsReply::Kind::Refused, false, false,
         PostPages::Outcome::Failed, refusal, 3},
        {"next page cancelled", PostPages::NextPage, TeacherCommentsReply::Kind::Loaded, true, true,
         PostPages::Outcome::Failed, QString(), 3},
        {"next page empty", PostPages::NextPage, TeacherCommentsReply::Kind::Loaded, false, false,
         PostPages::Outcome::NoMore, PostPages::kNoMoreText, 3},
        {"next page loaded", PostPages::NextPage, TeacherCommentsReply::Kind::Loaded, true, false,
         PostPages::Outcome::Loaded, QString(), 4},
        {"first page empty", PostPages::FirstPage, TeacherCommentsReply::Kind::Loaded, false, false,
         PostPages::Outcome::Loaded, QString(), 0},
        {"first page failed", PostPages::FirstPage, TeacherCommentsReply::Kind::Failed, false, false,
         PostPages::Outcome::Failed, PostPages::kFailedText, 0},
    };
    for (const PostPagesCase &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ProgressHUD::dismiss();
        PostPages pages;
        pages.pageNumber = 3;
        pages.start(c.refresh, false);
        ASSERT_EQ(pages.pageNumber, c.refresh == PostPages::NextPage ? 4 : 0);
        const PostPages::Fetch fetch = pages.fetch();
        TeacherCommentsReply reply;
        reply.kind = c.kind;
        if (c.kind == TeacherCommentsReply::Kind::Refused)
            reply.message = refusal;
        if (c.withPost)
            reply.posts = {QVariantMap{{QStringLiteral("id"), QStringLiteral("p1")}}};
        const PostPages::Outcome outcome = pages.read(fetch, reply, c.cancelled);
        pages.finish(fetch, outcome == PostPages::Outcome::Failed, nullptr);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(platform::ProgressHUD::status(), c.hud);
        EXPECT_EQ(pages.pageNumber, c.pageAfter);
    }
    platform::ProgressHUD::dismiss();
}

// A newer pull supersedes the page on its way: that page's request is cancelled unanswered,
// a pull-down asks for page 0 and a pull-up for the page after the pages on screen (0 to 2
// here: a dropped next page is asked for again, a dropped first page leaves them shown).
TEST(PostPagesTest, APullWhileAPageIsOnItsWayDropsThatPageAndAsksForItsOwn)
{
    const struct {
        const char *name;
        int first, second;
        int pageAfter;
    } cases[] = {
        {"pull-down during a pull-down", PostPages::FirstPage, PostPages::FirstPage, 0},
        {"pull-up during a pull-down", PostPages::FirstPage, PostPages::NextPage, 3},
        {"pull-down during a pull-up", PostPages::NextPage, PostPages::FirstPage, 0},
        {"pull-up during a pull-up", PostPages::NextPage, PostPages::NextPage, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PostPages pages;
        pages.pageNumber = 2;
        pages.start(c.first, false);
        bool answered = false;
        const auto older = platform::HttpRequest::create();
        older->setFinishedCallback([&answered](platform::HttpRequest &) { answered = true; });
        older->setFailedCallback([&answered](platform::HttpRequest &) { answered = true; });
        pages.pending = older;

        pages.start(c.second, false);
        EXPECT_FALSE(pages.isFetching());
        EXPECT_FALSE(answered);
        EXPECT_EQ(pages.refreshState, c.second);
        EXPECT_EQ(pages.pageNumber, c.pageAfter);
    }
}
