/*
 * Supplies what is particular to a new leave note, namely its texts, starting times, hint, request
 * and way out, while the base form drives the rest.
 */
#include "pickup/AddLeavingNoteViewController.h"

#include "pickup/AddLeavingNotesRequest.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

AddLeavingNoteViewController::AddLeavingNoteViewController(QObject *parent)
    : LeavingNoteFormViewController({QStringLiteral("新建请假"), 14, QStringLiteral("提交成功"), QStringLiteral("添加失败")},
                                    parent)
{
}

void AddLeavingNoteViewController::viewDidLoad()
{
    // Both times are set before the base viewDidLoad runs, so anything it builds from them finds
    // these values.
    startTime = QString(QLatin1String(""));
    endTime = QString(QLatin1String(""));
    LeavingNoteFormViewController::viewDidLoad();
    auto *placeholder = new platform::Label(QRectF(10, 10, 200, 18), QStringLiteral("点击输入请假原因"));
    placeholder->setBackgroundColor(Qt::transparent);
    placeholder->setFont(platform::Font::system(15));
    placeholder->setTextColor(platform::Color::lightGray());
    // No member keeps the label, so the tag is what identifies it among the text view's subviews.
    placeholder->setTag(kPlaceholderTag);
    // The hint only shows; a tap on it reaches the text view beneath.
    placeholder->setUserInteractionEnabled(false);
    textView->addSubview(placeholder);
}

// Copies the form's current times and the given reason, so later edits on the form leave a built
// request unchanged.
std::shared_ptr<TolvaneRequest> AddLeavingNoteViewController::makeRequest(const QString &reason)
{
    auto request = AddLeavingNotesRequest::initRequest();
    request->startTime = startTime;
    request->endTime = endTime;
    request->contentStr = reason;
    return request;
}

void AddLeavingNoteViewController::leaveAfterSuccess()
{
    LeaveNoteScreenKit::pop(this);
}
