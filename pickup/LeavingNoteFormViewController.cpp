/*
 * Runs the form in which a leave note is written, from picking days to sending it. Picked days
 * land in the start and end times, which the date rows read back when they are drawn. Submitting
 * checks the times and the reason, gets the request from the subclass, attaches the callbacks and
 * starts it. Success is announced by notification and then the subclass decides where to go;
 * failure only shows an error, so what was entered stays for another try.
 */
#include "pickup/LeavingNoteFormViewController.h"

#include "core/AccountFormKit.h"
#include "core/requests/TolvaneRequest.h"
#include "pickup/LeaveNoteRecord.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <QPointer>

using platform::ProgressHUD;

const QString LeavingNoteFormViewController::kMissingInputText = QStringLiteral("请假时间或原因不能为空");

LeavingNoteFormViewController::LeavingNoteFormViewController(Texts texts, QObject *parent)
    : UniversalViewController(parent)
    , m_texts(std::move(texts))
{
}

void LeavingNoteFormViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initNavigationItem(m_texts.title);
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { LeaveNoteScreenKit::pop(this); }));
    // The row count comes from this list, so it is filled before the table gets its data source.
    listArray = LeaveNoteScreenKit::dateRowTitles();

    const qreal width = platform::Device::screenSize().width();
    tableView = LeaveNoteScreenKit::dateTable(width);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    view()->addSubview(tableView);

    textView = new platform::TextView(QRectF((width - 300) / 2, 120, 300, 200));
    textView->setFont(platform::Font::system(m_texts.fontSize));
    textView->setBorderWidth(1);
    textView->setBorderColor(platform::Color::lightGray());
    textView->setCornerRadius(6);
    textView->setClipsToBounds(true);
    textView->setReturnKeyType(platform::TextInput::ReturnKey::Done);
    textView->didBeginEditing = [](platform::TextView *input) {
        // The hint goes at the first tap and does not come back, even over an empty text.
        if (platform::View *placeholder = input->viewWithTag(kPlaceholderTag); placeholder && placeholder != input) {
            placeholder->removeFromSuperview();
            // Deletion waits for the event loop, so the view is not destroyed in the middle of the
            // editing callback.
            placeholder->deleteLater();
        }
    };
    textView->shouldChangeText = [](platform::TextView *input, int, int, const QString &replacement) {
        // Only a replacement that is exactly one line break closes the keyboard, and returning
        // false keeps it out of the text. Pasted text that merely contains line breaks goes in
        // unchanged.
        if (replacement == QLatin1String("\n")) {
            input->resignFirstResponder();
            return false;
        }
        return true;
    };
    view()->addSubview(textView);

    // The text view spans 120 to 320, so the button starts directly at its lower edge.
    submitButton = LeaveNoteScreenKit::frameButton(width, textView->frame().bottom(), QStringLiteral("确定提交"));
    submitButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { submitButtonAction(); });
    view()->addSubview(submitButton);
}

void LeavingNoteFormViewController::submitButtonAction()
{
    const QString reason = textView->text();
    if (startTime.isEmpty() || endTime.isEmpty() || reason.isEmpty()) {
        ProgressHUD::showError(kMissingInputText);
        return;
    }
    // This needs both times filled, which the check above has made sure of. A leave that starts
    // and ends on the same day passes.
    if (LeaveNoteScreenKit::endsBeforeStart(startTime, endTime)) {
        ProgressHUD::showError(LeaveNoteScreenKit::kReversedRangeText);
        return;
    }
    ProgressHUD::showWithStatus(QStringLiteral("正在提交"), ProgressHUD::MaskType::Gradient);
    const std::shared_ptr<TolvaneRequest> request = makeRequest(reason);
    // The form may be closed before the reply comes. The success text is copied into the callback,
    // so the message and the notification still go out, and only the navigation step is skipped.
    const QPointer<LeavingNoteFormViewController> form(this);
    request->setFinishBlock([form, success = m_texts.success](TolvaneRequest &) {
        ProgressHUD::showSuccess(success);
        platform::NotificationCenter::defaultCenter().post(LeaveNoteRecord::kChangedNotification);
        if (form)
            form->leaveAfterSuccess();
    });
    // Both callbacks are set before the request starts, so no outcome can arrive without a
    // handler.
    request->setFailedBlock([failure = m_texts.failure](TolvaneRequest &r) { LeaveNoteScreenKit::showFailure(r, failure); });
    request->startRun();
}

int LeavingNoteFormViewController::numberOfRows(platform::TableView &, int)
{
    return int(listArray.size());
}

platform::TableViewCell *LeavingNoteFormViewController::cellForRow(platform::TableView &table,
                                                                   const platform::IndexPath &path)
{
    return LeaveNoteScreenKit::dateCell(table, listArray, path.row, startTime, endTime);
}

void LeavingNoteFormViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    // Capturing the form directly relies on chooseDay dropping a day that arrives after the form
    // is gone.
    LeaveNoteScreenKit::chooseDay(this, tableView, path.row, [this](int row, const QString &time) {
        (row == 0 ? startTime : endTime) = time;
    });
}
