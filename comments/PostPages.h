#pragma once

// The paging of a list of posts fetched three (or five) a page from a SOAP service that
// answers as TeacherCommentsReply reads it: page 0 on a pull-down, the next page on a
// pull-up, one page at a time. A page that fails or is cancelled is never shown, so the next
// pull-up asks for it again; an empty next page says there is no more. The list itself,
// and what a loaded page does to it, stays with the screen.
//
//   if (m_pages.start(refresh, page)) getDataFromServer();
//   const PostPages::Outcome outcome = m_pages.read(fetch, reply, cancelled);
//   if (outcome == PostPages::Outcome::Loaded) ... append or replace reply.posts ...
//   m_pages.finish(fetch, outcome == PostPages::Outcome::Failed, m_tableView);

#include <QPointer>
#include <QString>

#include <memory>

class TeacherCommentsReply;

namespace platform {
class HttpRequest;
class LoadMoreFooter;
class RefreshHeader;
class TableView;
}

class PostPages {
public:
    enum Refresh { FirstPage = 0, NextPage = 1 };
    struct Fetch {
        int page;
        int refresh;
    };
    enum class Outcome { Failed, Loaded, NoMore };

    static const QString kFailedText;
    static const QString kNoMoreText;
    static const QString kEmptyText;

    int pageNumber = 0;
    int refreshState = FirstPage;
    std::weak_ptr<platform::HttpRequest> pending;
    QPointer<platform::RefreshHeader> header;
    QPointer<platform::LoadMoreFooter> footer;

    bool isFetching() const { return !pending.expired(); }
    // A pull asks for `page`: false, with the pull ended, while a page is on its way (a page
    // asked for twice would be shown twice); else the state is set for the fetch.
    bool start(int refresh, int page);
    Fetch fetch() const { return {pageNumber, refreshState}; }
    // The answer to `fetch`: the failure's or the refusal's message, or "no more" for an
    // empty next page (whose number is given back), is shown; a loaded page dismisses the HUD.
    Outcome read(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled);
    // After the list took the answer: a failed next page is asked for again by the next
    // pull-up, the table reloads and the pull of `fetch` ends.
    void finish(const Fetch &fetch, bool failed, platform::TableView *table);
    // The page on its way, if any, is dropped unanswered.
    void dropPending();

    // Ends the pull-up (`nextPage`) or the pull-down that is under way.
    static void endPull(platform::RefreshHeader *header, platform::LoadMoreFooter *footer, bool nextPage);
};
