#pragma once

// The paging of a list of posts fetched three (or five) a page from a SOAP service that
// answers as TeacherCommentsReply reads it: page 0 on a pull-down, the next page on a
// pull-up, page 0 on either while the list holds nothing. A newer pull supersedes the page still on its way, whose reply is dropped. A page
// that fails, is cancelled or is dropped is never shown, so the next pull-up asks for it
// again; an empty next page says there is no more. The list itself, and what a loaded page
// does to it, stays with the screen.
//
//   m_pages.start(refresh, m_listArray.isEmpty()); getDataFromServer();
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
        int refresh;       // FirstPage: the answer replaces the list; NextPage: appended
        bool pulledUp = false; // the pull view that waits for it: the footer, else the header
    };
    enum class Outcome { Failed, Loaded, NoMore };

    static const QString kFailedText;
    static const QString kNoMoreText;
    static const QString kEmptyText;

    int pageNumber = 0;
    int refreshState = FirstPage;
    // The page on its way was asked for by a pull-up (its footer ends with it).
    bool pulledUp = false;
    // The page number before the page on its way was asked for: what dropping it returns to.
    int pageBeforePending = 0;
    std::weak_ptr<platform::HttpRequest> pending;
    QPointer<platform::RefreshHeader> header;
    QPointer<platform::LoadMoreFooter> footer;

    bool isFetching() const { return !pending.expired(); }
    // A pull asks for its page at once: page 0 on a pull-down, the page after the last one
    // asked for on a pull-up, and page 0 on either while the list holds nothing (`listIsEmpty`:
    // its first page failed or came empty, so there is no page to go on from). The page on
    // its way, if any, is dropped first (so it is never shown twice, and a pull-up continues
    // from the pages on screen), and its pull ends unless this pull is of the same kind.
    void start(int refresh, bool listIsEmpty);
    Fetch fetch() const { return {pageNumber, refreshState, pulledUp}; }
    // The answer to `fetch`: the failure's or the refusal's message, or "no more" for an
    // empty next page (whose number is given back), is shown; a loaded page ends the busy
    // status and leaves a result text still on show (the list may reload under one).
    Outcome read(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled);
    // After the list took the answer: a failed next page is asked for again by the next
    // pull-up, the table reloads and the pull of `fetch` ends.
    void finish(const Fetch &fetch, bool failed, platform::TableView *table);
    // The page on its way, if any, is dropped unanswered and the page number goes back to
    // what it was before: a dropped next page is asked for again by the next pull-up.
    void dropPending();

    // Ends the pull-up (`nextPage`) or the pull-down that is under way.
    static void endPull(platform::RefreshHeader *header, platform::LoadMoreFooter *footer, bool nextPage);
};
