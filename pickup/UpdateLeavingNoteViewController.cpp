/*
 * Turns the shared leave form into an editor for an existing note. The caller's contentStr seeds
 * the text view at load; the edited text comes back as the reason in makeRequest, which joins it
 * with the note's id and the form's start and end times. After a successful save the screen
 * returns to the nearest list in the navigation stack.
 */
#include "pickup/UpdateLeavingNoteViewController.h"

#include "pickup/GetLeavingNotsViewController.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/LeavingNotesListViewController.h"
#include "pickup/UpdateLeavingNotesRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

UpdateLeavingNoteViewController::UpdateLeavingNoteViewController(QObject *parent)
    : LeavingNoteFormViewController({QStringLiteral("更新请假"), 15, QStringLiteral("更新成功"), QStringLiteral("更新失败")},
                                    parent)
{
}

void UpdateLeavingNoteViewController::viewDidLoad()
{
    LeavingNoteFormViewController::viewDidLoad();
    textView->setText(contentStr);
}

std::shared_ptr<TolvaneRequest> UpdateLeavingNoteViewController::makeRequest(const QString &reason)
{
    auto request = UpdateLeavingNotesRequest::initRequest();
    request->leaveId = leaveId;
    request->contentStr = reason;
    request->startTime = startTime;
    request->endTime = endTime;
    return request;
}

void UpdateLeavingNoteViewController::leaveAfterSuccess()
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The nearest list below, wherever it stands in the stack: the detail between still
    // holds the old note.
    const QList<platform::ViewController *> stack = nav->viewControllers();
    // Searched from the top: with list, detail and this form stacked, one pop removes both detail
    // and form.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (qobject_cast<GetLeavingNotsViewController *>(*it) || qobject_cast<LeavingNotesListViewController *>(*it)) {
            nav->popToViewController(*it, true);
            return;
        }
    }
    // With no list in the stack, just this form is popped.
    nav->popViewController(true);
}
