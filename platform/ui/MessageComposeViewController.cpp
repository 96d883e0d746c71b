/*
 * Builds a message screen in code and turns its buttons into a single result. viewDidLoad creates
 * the bar, the recipient label and the text field; until then recipients and bar tint are only
 * held in members. send and cancel both end in finishWithResult, which passes just the first
 * result on to didFinish.
 */
#include "platform/ui/MessageComposeViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

#include <QUrl>

namespace platform {

MessageComposeViewController::MessageComposeViewController(QObject *parent)
    : ViewController(parent)
    , m_barTint(QColor(247, 247, 247))
{
}

bool MessageComposeViewController::canSendText()
{
    return Device::machine().startsWith(QLatin1String("iPhone"));
}

void MessageComposeViewController::setRecipients(const QStringList &recipients)
{
    m_recipients = recipients;
    // Before the view has loaded there is no label to fill. The list is kept, and viewDidLoad
    // calls this method again once the label exists.
    if (!m_to)
        return;
    // Recipients come URL-encoded for the "sms:" address; a person reads them plain.
    QStringList shown;
    for (const QString &recipient : m_recipients)
        shown.append(QUrl::fromPercentEncoding(recipient.toUtf8()));
    m_to->setText(QStringLiteral("收件人：") + shown.join(QStringLiteral(", ")));
}

QString MessageComposeViewController::body() const
{
    // The text lives only in the field, so the body is empty until the view has loaded.
    return m_body ? m_body->text() : QString();
}

void MessageComposeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const qreal width = Screen::main().bounds().width();
    view()->setBackgroundColor(Qt::white);
    auto *bar = new View(QRectF(0, 0, width, 64));
    bar->setBackgroundColor(m_barTint);
    view()->addSubview(bar);
    auto *title = new Label(QRectF(80, 20, width - 160, 44), QStringLiteral("新信息"));
    title->setFont(Font::boldSystem(17));
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignCenter);
    bar->addSubview(title);
    // The click handler copies the action, so it still works after viewDidLoad has returned.
    const auto barButton = [bar](const QRectF &frame, const QString &text, std::function<void()> action) {
        auto *button = new Button(frame, Button::Type::Custom);
        button->setTitle(text);
        button->setTitleColor(Qt::white);
        button->setTitleFont(Font::system(16));
        button->addTarget(Control::Event::TouchUpInside, [action](Control *) { action(); });
        bar->addSubview(button);
    };
    barButton(QRectF(8, 20, 60, 44), QStringLiteral("取消"), [this] { cancel(); });
    // On a 320-wide screen this button runs from 252 to 312, leaving the same margin of 8 as the
    // cancel button.
    barButton(QRectF(width - 68, 20, 60, 44), QStringLiteral("发送"), [this] { send(); });
    m_to = new Label(QRectF(12, 72, width - 24, 30), QString());
    m_to->setFont(Font::system(15));
    m_to->setTextColor(Color::darkGray());
    view()->addSubview(m_to);
    setRecipients(m_recipients);
    auto *line = new View(QRectF(0, 106, width, 1));
    line->setBackgroundColor(QColor(220, 220, 220));
    view()->addSubview(line);
    m_body = new TextView(QRectF(8, 112, width - 16, 200));
    view()->addSubview(m_body);
}

void MessageComposeViewController::send()
{
    if (m_recipients.isEmpty()) {
        finishWithResult(Result::Failed);
        return;
    }
    // The recipient was encoded by the caller; only the message text is added here.
    QUrl url(QStringLiteral("sms:") + m_recipients.first());
    // Percent-encoding keeps characters such as & and # inside the body value: "a & b" becomes
    // "a%20%26%20b". An empty text leaves the query off.
    if (!body().isEmpty())
        url.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body())));
    // Sent means that openURL returned true, not that a message was delivered.
    finishWithResult(UrlOpener::openURL(url) ? Result::Sent : Result::Failed);
}

void MessageComposeViewController::cancel()
{
    finishWithResult(Result::Cancelled);
}

void MessageComposeViewController::finishWithResult(Result result)
{
    if (m_finished)
        return;
    // Set before the callback, so a second call made from inside didFinish returns at once.
    m_finished = true;
    if (didFinish)
        didFinish(this, result);
}

} // namespace platform
