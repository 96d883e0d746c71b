#pragma once

// The phone's text-message composer: a screen with the recipients and a message field.
// Sending hands an "sms:" address to UrlOpener (the phone's messages app takes it from
// there); either way the finish callback gets the result and the presenter dismisses.

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QStringList>

#include <functional>

namespace platform {

class Label;
class TextView;

class MessageComposeViewController : public ViewController {
    Q_OBJECT
public:
    enum class Result { Cancelled, Sent, Failed };

    explicit MessageComposeViewController(QObject *parent = nullptr);

    // Phones send text; tablets, music players and desktops do not (by the machine id).
    static bool canSendText();

    QStringList recipients() const { return m_recipients; }
    void setRecipients(const QStringList &recipients);
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &color) { m_barTint = color; }
    QString body() const;

    // Called once with the result; the presenter dismisses the composer.
    std::function<void(MessageComposeViewController *, Result)> didFinish;

    // The composer's own buttons: send hands the first recipient to the messages app.
    void send();
    void cancel();
    // Ends as a test or the messages app says.
    void finishWithResult(Result result);

protected:
    void viewDidLoad() override;

private:
    QStringList m_recipients;
    QColor m_barTint;
    Label *m_to = nullptr;
    TextView *m_body = nullptr;
    bool m_finished = false;
};

} // namespace platform
