#include "ShellWalkFixture.h"

#include "album/BabyPhotoViewController.h"
#include "album/MyShareViewController.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "comments/reply/ReplyViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "moments/HappyTimeShareViewController.h"
#include "moments/HappyTimeViewController.h"
#include "pickup/DatePickViewController.h"
#include "pickup/GetLeavingNotsViewController.h"
#include "pickup/LeaveNoteRecord.h"
#include "pickup/LeavingNoteFormViewController.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomButton.h"
#include "widgets/UniversalFooterCell.h"

#include "support/HudShown.h"

#include <QPlainTextEdit>

#include <algorithm>

using namespace std::chrono_literals;
using platform::ProgressHUD;
using platform::TouchSimulator;

// A success message that the screen in front shows stays readable for its time while the
// list under it reloads at once (on the screen's notification, on the pop that follows, on
// appearing again) against a server that answers at once; then it goes, and no busy status
// is left behind.
class ResultMessageRoadTest : public ShellWalkFixture {
protected:
    struct ResultRoad {
        const char *name;
        ShellRoad road;
        // The person's action on the screen in front, up to the tap that brings the message.
        std::function<bool()> act;
        QString message;
        // The list underneath has its new page: the reload really ran under the message.
        std::function<bool()> listReloaded;
    };

    template <class T>
    static T *frontAs()
    {
        return qobject_cast<T *>(platform::UiTrace::topViewController());
    }

    // A date row's day picker, confirmed on today.
    static bool pickToday(platform::TableView *dates, int row)
    {
        platform::TableViewCell *cell = dates ? cellAt(dates, {0, row}) : nullptr;
        if (!cell || !TouchSimulator::tap(cell) || !testsupport::waitFor([] { return DatePickViewController::pickerWindow(); }))
            return false;
        testsupport::spin();
        auto *picker = qobject_cast<DatePickViewController *>(DatePickViewController::pickerWindow()->rootViewController());
        return picker && TouchSimulator::tap(picker->doneButton)
            && testsupport::waitFor([] { return !DatePickViewController::pickerWindow(); });
    }

    // Fills in the leave form in front (both days today unless already set) and submits it.
    static bool submitLeaveForm(const QString &reason)
    {
        if (!testsupport::waitFor([] { return frontAs<LeavingNoteFormViewController>(); }))
            return false;
        settle();
        auto *form = frontAs<LeavingNoteFormViewController>();
        if (form->startTime.isEmpty() && !(pickToday(form->tableView, 0) && pickToday(form->tableView, 1)))
            return false;
        if (!TouchSimulator::tap(form->textView))
            return false;
        form->textView->editor()->selectAll();
        testsupport::typeText(form->textView->editor(), reason);
        // Return closes the keyboard, which covers the button.
        form->textView->returnKeyPressed();
        testsupport::spin(100ms);
        return TouchSimulator::tap(form->submitButton);
    }

    // The first post of the own list in front deleted as a person does: the action row's
    // delete button, then the sheet's; `id` keeps the post's id.
    template <class OwnList>
    static bool deleteFirstOwnPost(const QString &sheetTitle, QString &id)
    {
        auto *mine = frontAs<OwnList>();
        if (!mine || !testsupport::waitFor([mine] { return !mine->listArray().isEmpty() && !mine->isFetching(); }))
            return false;
        id = mine->listArray().first().toMap().value(QStringLiteral("id")).toString();
        auto *actions = qobject_cast<UniversalFooterCell *>(cellAt(mine->tableView(), {0, mine->tableView()->numberOfRows(0) - 1}));
        return actions && TouchSimulator::tap(actions->replyButton()) && TouchSimulator::tapButton(sheetTitle);
    }

    // The feed under the screen in front has its new page, without the post `id`.
    template <class Feed>
    bool feedUnderneathLacks(const QString &id) const
    {
        const QList<platform::ViewController *> stack = nav()->viewControllers();
        auto *feed = stack.size() >= 2 ? qobject_cast<Feed *>(stack.at(stack.size() - 2)) : nullptr;
        if (!feed || feed->isFetching() || feed->listArray().isEmpty())
            return false;
        return std::none_of(feed->listArray().begin(), feed->listArray().end(),
                            [&](const QVariant &p) { return p.toMap().value(QStringLiteral("id")).toString() == id; });
    }

    static bool leaveListShows(const QString &reason)
    {
        auto *list = frontAs<GetLeavingNotsViewController>();
        if (!list)
            return false;
        for (const QVariant &note : list->leavingNoteArray)
            if (note.toMap().value(LeaveNoteRecord::kLeaveContent).toString() == reason)
                return true;
        return false;
    }

    static bool openLeaveNote(const QString &reason)
    {
        auto *list = frontAs<GetLeavingNotsViewController>();
        if (!list)
            return false;
        for (int row = 0; row < list->leavingNoteArray.size(); ++row) {
            if (list->leavingNoteArray.at(row).toMap().value(LeaveNoteRecord::kLeaveContent).toString() == reason)
                return TouchSimulator::tap(cellAt(list->leavingNoteTableView, {0, row}))
                    && testsupport::waitFor([list] { return platform::UiTrace::topViewController() != list; });
        }
        return false;
    }

    // Samples what a person sees from the message's first frame to shortly before its time
    // runs out, keeping a frame strip when screenshots are asked for.
    void expectReadable(const ResultRoad &c)
    {
        SCOPED_TRACE(c.name);
        walkAndWatch(c);
        // The next case starts from the tabs, also after a failed one.
        backToTheTabs();
        settle();
    }

    void walkAndWatch(const ResultRoad &c)
    {
        const QList<QPointer<platform::ViewController>> path = openRoad(c.road);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(c.act());
        ASSERT_TRUE(testsupport::waitFor([&] { return ProgressHUD::status() == c.message; }, 5000ms))
            << "shown: " << ProgressHUD::status().toStdString() << ", last error: "
            << platform::UiTrace::shared().last(QStringLiteral("hud.error")).text.toStdString();
        const auto shownAt = testsupport::hudShownAt(c.message);
        const int shownFor = ProgressHUD::displayDurationMs(c.message);
        int frame = 0;
        EXPECT_EQ(testsupport::firstFailingSample(shownAt, shownFor - 200, [&](qint64) {
                      platform::Screenshot::saveIfRequested(
                          platform::Screenshot::grabScreen(),
                          QStringLiteral("result-%1-%2").arg(QLatin1String(c.name)).arg(++frame, 2, 10, QLatin1Char('0')));
                      return ProgressHUD::status() == c.message && ProgressHUD::kind() != ProgressHUD::Kind::Busy;
                  }),
                  -1)
            << ProgressHUD::status().toStdString() << " instead";
        // The list underneath reloads, however long a busy machine makes its reply take.
        EXPECT_TRUE(testsupport::waitFor([&] { return c.listReloaded(); })) << "the list underneath did not reload";
        // Then the message goes and nothing is left spinning or blocking.
        EXPECT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); }, 3000ms))
            << "left: " << ProgressHUD::status().toStdString();
        EXPECT_FALSE(ProgressHUD::blocksTouches());
        // It went when its time was up, by when it was shown and went as the app recorded it.
        const qint64 stayedMs = testsupport::hudShownForMs(shownAt);
        EXPECT_GE(stayedMs, 0) << "the message never went";
        EXPECT_LE(stayedMs, shownFor + testsupport::scaled(3000ms).count()) << "ms the message stayed, asked for " << shownFor;
    }
};

TEST_F(ResultMessageRoadTest, ATeachersMessagesOutlastTheListsReloadingUnderThem)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const QString comment = QStringLiteral("今天午睡很安静");
    QString deleted;
    QString deletedMoment;
    qsizetype repliesBefore = 0;
    const ShellStep firstPostsComment{"comment button", [] {
        auto *list = frontAs<TeacherCommentViewController>();
        if (!list || !testsupport::waitFor([list] { return !list->listArray().isEmpty() && !list->isFetching(); }))
            return false;
        auto *actions = qobject_cast<UniversalFooterCell *>(cellAt(list->tableView(), {0, list->tableView()->numberOfRows(0) - 1}));
        return actions && TouchSimulator::tap(actions->commentButton());
    }};
    const ResultRoad cases[] = {
        {"comment-publish",
         {"comments", 2, {text("Pindrel"), text("教师点评"), publish<TeacherCommentViewController>("publisher")}},
         [&] {
             auto *form = frontAs<PublishTeacherCommentViewController>();
             if (!form || !testsupport::waitFor([form] { return !form->childArray().isEmpty(); }))
                 return false;
             if (!TouchSimulator::tap(form->selectChildButton()))
                 return false;
             testsupport::spin();
             if (!TouchSimulator::tap(form->childGridView()->cellAt(0, 0)) || !TouchSimulator::tap(form->confirmButton()))
                 return false;
             TouchSimulator::tap(form->noticeContent());
             testsupport::typeText(form->noticeContent()->editor(), comment);
             return TouchSimulator::tapButton(PublishTeacherCommentViewController::kPublishTitle);
         },
         QStringLiteral("发布成功"),
         [&] {
             auto *list = frontAs<TeacherCommentViewController>();
             return list && !list->isFetching() && !list->listArray().isEmpty()
                 && list->listArray().first().value(QStringLiteral("content")).toString() == comment;
         }},
        {"album-delete",
         {"my album", 2, {text("Pindrel"), text("班级圈"), avatar<BabyPhotoViewController>("my album")}},
         [&] { return deleteFirstOwnPost<MyShareViewController>(MyShareViewController::kDeletePostTitle, deleted); },
         QStringLiteral("删除成功"),
         // The class album under 我的相册 started again at page 0 without the post.
         [&] { return feedUnderneathLacks<BabyPhotoViewController>(deleted); }},
        {"moments-delete",
         {"my moments", 2, {text("家园圈"), avatar<HappyTimeViewController>("my moments")}},
         [&] { return deleteFirstOwnPost<HappyTimeShareViewController>(HappyTimeShareViewController::kDeletePostTitle, deletedMoment); },
         QStringLiteral("删除成功"),
         // The class moments under 我的 fetched their first page again, with their busy status.
         [&] { return feedUnderneathLacks<HappyTimeViewController>(deletedMoment); }},
        {"comment-reply",
         {"reply thread", 2, {text("Pindrel"), text("教师点评"), firstPostsComment}},
         [&] {
             auto *thread = frontAs<ReplyViewController>();
             if (!thread || !testsupport::waitFor([thread] { return !thread->replyDict().isEmpty(); }))
                 return false;
             settle();
             repliesBefore = thread->replyArray().size();
             QVDismissiveTextView *field = thread->inputToolBarView()->textView();
             if (!TouchSimulator::tap(field))
                 return false;
             testsupport::typeText(field->editor(), QStringLiteral("谢谢老师"));
             return TouchSimulator::tap(thread->inputToolBarView()->sendButton());
         },
         QStringLiteral("回复成功"),
         [&] {
             // The thread in front loaded itself again after the send.
             auto *thread = frontAs<ReplyViewController>();
             return thread && thread->replyArray().size() == repliesBefore + 1;
         }},
    };
    for (const ResultRoad &c : cases)
        expectReadable(c);
}

TEST_F(ResultMessageRoadTest, AParentsLeaveNoteMessagesOutlastTheListsQuery)
{
    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    const QString reason = QStringLiteral("去医院复查");
    const QString changed = QStringLiteral("去医院复查，下午返园");
    // The list's range is today: only the notes these cases write are in it.
    const auto toTheListWithARange = [] {
        auto *list = frontAs<GetLeavingNotsViewController>();
        if (!list || !pickToday(list->tableView, 0) || !pickToday(list->tableView, 1) || !TouchSimulator::tapButton(QStringLiteral("查询")))
            return false;
        settle();
        return true;
    };
    // The detail of the note with `text`, opened from the list.
    const auto openNote = [&](const QString &text) {
        if (!toTheListWithARange() || !testsupport::waitFor([&] { return leaveListShows(text); }))
            return false;
        settle();
        const bool opened = openLeaveNote(text);
        settle();
        return opened;
    };
    const ResultRoad cases[] = {
        {"leave-add",
         {"leave notes", 3, {text("在线请假")}},
         [&] { return toTheListWithARange() && TouchSimulator::tap(
                   frontAs<GetLeavingNotsViewController>()->navigationItem()->rightBarButtonItem()->customView())
                   && submitLeaveForm(reason); },
         QStringLiteral("提交成功"), [&] { return leaveListShows(reason); }},
        {"leave-update",
         {"leave notes", 3, {text("在线请假")}},
         [&] {
             return openNote(reason)
                 && TouchSimulator::tap(platform::UiTrace::topViewController()->navigationItem()->rightBarButtonItem()->customView())
                 && submitLeaveForm(changed);
         },
         QStringLiteral("更新成功"), [&] { return leaveListShows(changed); }},
        {"leave-delete",
         {"leave notes", 3, {text("在线请假")}},
         [&] { return openNote(changed) && TouchSimulator::tapButton(QStringLiteral("删除假条")); },
         QStringLiteral("删除成功"),
         [&] {
             auto *list = frontAs<GetLeavingNotsViewController>();
             return list && !leaveListShows(changed);
         }},
    };
    for (const ResultRoad &c : cases)
        expectReadable(c);
}
