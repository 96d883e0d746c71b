/*
 * Keeps the page number of a paged list in step with the pages that were really shown. A pull
 * moves the number on before its request goes out, and the number is moved back if the page fails,
 * comes empty or is dropped. For an answer, read comes first, then the screen changes its list,
 * then finish reloads the table and ends the pull.
 */
#include "comments/PostPages.h"

#include "comments/TeacherCommentsReply.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

const QString PostPages::kFailedText = QStringLiteral("网络请求失败，请您重试");
const QString PostPages::kNoMoreText = QStringLiteral("没有更多数据了");
const QString PostPages::kEmptyText = QStringLiteral("暂无数据");

void PostPages::start(int refresh, bool listIsEmpty)
{
    const bool up = refresh == NextPage;
    if (isFetching()) {
        const bool droppedUp = pulledUp;
        // Dropping comes before the number is saved and raised: with page 2 shown and page 3 on
        // its way, a second pull-up goes back to 2 and asks for 3 again, not 4.
        dropPending();
        if (droppedUp != up)
            endPull(header, footer, droppedUp);
    }
    pulledUp = up;
    // A pull-up on an empty list becomes a first-page fetch, while pulledUp stays true so that
    // finish still ends the footer.
    refreshState = listIsEmpty ? FirstPage : refresh;
    pageBeforePending = pageNumber;
    pageNumber = refreshState == NextPage ? pageNumber + 1 : 0;
}

PostPages::Outcome PostPages::read(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled)
{
    pending.reset();
    // Cancelled: the screen left or the entry changed, so no message.
    if (cancelled)
        return Outcome::Failed;
    switch (reply.kind) {
    case TeacherCommentsReply::Kind::Failed:
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kFailedText);
        return Outcome::Failed;
    case TeacherCommentsReply::Kind::Refused:
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, reply.message);
        return Outcome::Failed;
    case TeacherCommentsReply::Kind::Loaded:
        break;
    }
    platform::ProgressHUD::dismissBusy();
    if (fetch.refresh == NextPage && reply.posts.isEmpty()) {
        // An empty page 4 sets the number back to 3. finish does not do it again, because this
        // outcome is not a failure.
        pageNumber = fetch.page - 1;
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, kNoMoreText);
        return Outcome::NoMore;
    }
    return Outcome::Loaded;
}

void PostPages::finish(const Fetch &fetch, bool failed, platform::TableView *table)
{
    // The page was never shown: the next pull-up asks for it again.
    if (failed && fetch.refresh == NextPage && pageNumber == fetch.page)
        pageNumber = fetch.page - 1;
    if (!table)
        return;
    table->reloadData();
    endPull(header, footer, fetch.pulledUp);
}

void PostPages::dropPending()
{
    const auto request = pending.lock();
    pending.reset();
    if (!request)
        return;
    request->clearCallbacksAndCancel();
    pageNumber = pageBeforePending;
}

void PostPages::endPull(platform::RefreshHeader *header, platform::LoadMoreFooter *footer, bool nextPage)
{
    // Ending a pull that is not under way does nothing.
    if (nextPage) {
        if (footer)
            footer->endRefreshing();
    } else if (header) {
        header->endRefreshing();
    }
}
