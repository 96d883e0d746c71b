/*
 * A form with one text field and one button that posts the user's opinion to the settings service.
 * postButtonAction checks the text and passes it either to refuse, which shows why and returns the
 * focus, or to send, which makes the request and deals with the reply. The hint is ordinary text
 * inside the field, so the editing handlers and the check all compare with kPlaceholder. Requests
 * are owned by the screen and cancelled when it disappears or is destroyed, and callbacks reach it
 * through a guarded pointer.
 */
#include "info/FeedBackViewController.h"

#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/requests/SoapCall.h"
#include "info/SettingServiceReply.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"

#include <QPointer>

const QString FeedBackViewController::kTitle = QStringLiteral("意见反馈");
// Also the mark of an untouched field: the text is compared with this constant as a whole, so the
// field must be given exactly this string.
const QString FeedBackViewController::kPlaceholder = QStringLiteral("请输入反馈信息(最多可输入200字)");

FeedBackViewController::FeedBackViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

FeedBackViewController::~FeedBackViewController()
{
    // Covers a screen that is destroyed without having disappeared first, such as one that was
    // never shown.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

void FeedBackViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(kTitle);
    // The handlers below capture this guarded pointer instead of the screen itself. It turns null
    // when the screen is destroyed, so a late call does nothing.
    const QPointer<FeedBackViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));
    const qreal width = platform::Screen::main().bounds().width();

    auto *label = new platform::Label(QRectF(20, 10, width - 40, 20), QStringLiteral("您的意见"));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(platform::Color::rgb(70, 163, 16));
    label->setFont(platform::Font::system(16));
    view()->addSubview(label);

    m_feedBackTextView = new platform::TextView(QRectF(20, label->frame().bottom() + 10, 280, 133));
    m_feedBackTextView->setText(kPlaceholder);
    m_feedBackTextView->setTextColor(platform::Color::lightGray());
    m_feedBackTextView->setFont(platform::Font::system(14));
    m_feedBackTextView->setBackgroundColor(Qt::transparent);
    m_feedBackTextView->setCornerRadius(5);
    m_feedBackTextView->setClipsToBounds(true);
    m_feedBackTextView->setBorderWidth(1);
    m_feedBackTextView->setBorderColor(platform::Color::lightGray());
    // Only the hint is removed. Text typed earlier stays when the field gets the focus again.
    m_feedBackTextView->didBeginEditing = [](platform::TextView *text) {
        if (text->text() == kPlaceholder) {
            text->setText(QString());
            text->setTextColor(Qt::black);
        }
    };
    // Puts the hint back in grey when nothing was typed, the counterpart of the handler above.
    m_feedBackTextView->didEndEditing = [](platform::TextView *text) {
        if (text->text().isEmpty()) {
            text->setText(kPlaceholder);
            text->setTextColor(platform::Color::lightGray());
        }
    };
    // The return key closes the keyboard (so it says 完成, not 换行): the text never holds a
    // line break.
    m_feedBackTextView->setReturnKeyType(platform::TextInput::ReturnKey::Done);
    // A replacement that is just a line break is turned down and ends the editing instead. Other
    // changes are let through whatever their length; the limit is checked when the button is
    // pressed.
    m_feedBackTextView->shouldChangeText = [](platform::TextView *text, int, int, const QString &replacement) {
        if (replacement == QLatin1String("\n")) {
            text->resignFirstResponder();
            return false;
        }
        return true;
    };
    view()->addSubview(m_feedBackTextView);

    // Centred across the screen: at a width of 320 the left edge is (320 - 150) / 2 = 85.
    m_postButton = new platform::Button(QRectF((width - 150) / 2, m_feedBackTextView->frame().bottom() + 20, 150, 44));
    m_postButton->setBackgroundColor(Qt::transparent);
    m_postButton->setTitle(QStringLiteral("提交意见"));
    m_postButton->setTitleColor(Qt::white);
    m_postButton->setTitleFont(platform::Font::system(16));
    m_postButton->setBackgroundImage(platform::Image::named(QStringLiteral("save.png")));
    m_postButton->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *) {
        if (screen)
            screen->postButtonAction();
    });
    view()->addSubview(m_postButton);

    // A tap beside the text closes the keyboard; taps on buttons stay theirs.
    view()->addGestureRecognizer(new platform::TapGestureRecognizer([screen](platform::GestureRecognizer *) {
        if (screen)
            screen->view()->endEditing();
    }));
}

void FeedBackViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    view()->endEditing();
}

void FeedBackViewController::viewWillDisappear(bool animated)
{
    // Leaving gives up an unanswered request. Its failure callback tells a cancellation from a
    // real error and shows no message for it.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// Shows the reason at once and gives the field the focus a second later. The delayed step is tied
// to this screen and checks the field again, as either may be gone by then.
void FeedBackViewController::refuse(const QString &text)
{
    platform::ProgressHUD::showError(text);
    const QPointer<platform::TextView> field = m_feedBackTextView;
    platform::Dispatch::after(1000, this, [field] {
        if (field)
            field->becomeFirstResponder();
    });
}

void FeedBackViewController::postButtonAction()
{
    // Ending the editing lets the end handler run before the text is read, so an empty field may
    // already hold the hint again. That is why both the empty text and the hint are refused below.
    view()->endEditing();
    const QString text = m_feedBackTextView->text();
    if (text.isEmpty() || text == kPlaceholder) {
        refuse(QStringLiteral("请输入您的宝贵意见"));
        return;
    }
    // size() counts UTF-16 units: 200 pass and 201 are refused, and a character outside the basic
    // plane, such as many emoji, counts as two.
    if (text.size() > kMaxLength) {
        refuse(QStringLiteral("您输入的字数超过了200字"));
        return;
    }
    send(text);
}

// Expects a text that postButtonAction has already checked. The field is left unchanged, so after
// a failure the user can press the button again.
void FeedBackViewController::send(const QString &text)
{
    // Each value is escaped once by the envelope, so "<" cannot forge a field.
    auto call = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("SettingInterface.asmx")), QStringLiteral("feedback"),
                                  {{QStringLiteral("userId"), SettingData::sharedSettingData().userId},
                                   {QStringLiteral("feedbackConent"), text}});
    // The owner is what cancelAllOwnedBy looks for; without it, leaving the screen would not stop
    // this request.
    call->setOwner(this);
    const QPointer<FeedBackViewController> screen(this);
    const auto failed = [] { platform::ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试")); };
    call->setFinishedCallback([screen, failed](platform::HttpRequest &r) {
        // Comes before the check of the screen, so the indicator goes off even when the screen no
        // longer exists.
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (!screen)
            return;
        // Three outcomes: Failed gets the general network message, Refused shows the message from
        // the reply, and anything else counts as accepted.
        const SettingServiceReply reply = SettingServiceReply::fromBody(r.responseData(), QStringLiteral("feedback"));
        if (reply.kind == SettingServiceReply::Kind::Failed) {
            failed();
        } else if (reply.kind == SettingServiceReply::Kind::Refused) {
            platform::ProgressHUD::showError(reply.message);
        } else {
            platform::ProgressHUD::showSuccess(QStringLiteral("非常感谢您的意见反馈！"));
            // Goes back after one second, while the thanks are on display. The screen is checked
            // again because the user may have left in the meantime.
            platform::Dispatch::after(1000, screen, [screen] {
                if (screen && screen->navigationController())
                    screen->navigationController()->popViewController(true);
            });
        }
    });
    call->setFailedCallback([screen, failed](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen && r.error() != platform::HttpError::Cancelled)
            failed();
    });
    // Switched on before the start, so the switching off in a callback cannot come first and leave
    // it on.
    platform::NetworkActivityIndicator::shared().setVisible(true);
    call->startAsynchronous();
}
