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
        ASSERT_TRUE(pages.start(c.refresh, c.refresh == PostPages::NextPage ? 4 : 0));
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

TEST(PostPagesTest, APullWhileAPageIsOnItsWayAsksForNothingUntilThatPageIsDropped)
{
    PostPages pages;
    ASSERT_TRUE(pages.start(PostPages::FirstPage, 0));
    const auto request = platform::HttpRequest::create();
    pages.pending = request;

    EXPECT_FALSE(pages.start(PostPages::NextPage, 1));
    EXPECT_EQ(pages.pageNumber, 0);
    EXPECT_EQ(pages.refreshState, PostPages::FirstPage);

    pages.dropPending();
    EXPECT_FALSE(pages.isFetching());
    EXPECT_TRUE(pages.start(PostPages::NextPage, 1));
    EXPECT_EQ(pages.pageNumber, 1);
    EXPECT_EQ(pages.refreshState, PostPages::NextPage);
}
