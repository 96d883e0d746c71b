/*
 * Refuses to publish without a picture or with an overlong text, then sends the moment:
 * submitDataToServer checks the picture grid, and sendMessageData checks the text and joins the
 * picture strings.
 */
#include "moments/HappyTimePicesPublishViewController.h"

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"

using platform::ProgressHUD;

HappyTimePicesPublishViewController::HappyTimePicesPublishViewController(QObject *parent)
    : PicturePublishViewController(QStringLiteral("家园圈"), parent)
{
}

void HappyTimePicesPublishViewController::submitDataToServer()
{
    noticeContent->resignFirstResponder();
    if (imageGridArray.isEmpty()) {
        ProgressHUD::showError(kNoPictureText);
        return;
    }
    sendMessageData();
}

void HappyTimePicesPublishViewController::sendMessageData()
{
    const QString text = noticeContent->text();
    if (text.size() > kMaxTextLength) {
        ProgressHUD::showError(kTooLongText);
        return;
    }
    requestType = 0;
    // The answer can come after the screen is gone, so the callback holds a guarded pointer and
    // pops the screen only if it still exists.
    const QPointer<HappyTimePicesPublishViewController> screen(this);
    MomentPublishForm::sendMoment(text, imageStringArray.join(QLatin1Char(';')), [screen] {
        if (screen)
            screen->popAfterPublish();
    });
}
