#pragma once

// "意见反馈": a text of at most 200 characters (UTF-16 units) sent to the settings service.
// After the thanks the screen goes back by itself; on any failure the text stays.

#include "core/UniversalViewController.h"

namespace platform {
class Button;
class TextView;
}

class FeedBackViewController : public UniversalViewController {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kPlaceholder;
    static constexpr int kMaxLength = 200;

    explicit FeedBackViewController(QObject *parent = nullptr);
    ~FeedBackViewController() override;

    platform::TextView *feedBackTextView() const { return m_feedBackTextView; }
    platform::Button *postButton() const { return m_postButton; }

    void postButtonAction();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void refuse(const QString &text);
    void send(const QString &text);

    platform::TextView *m_feedBackTextView = nullptr;
    platform::Button *m_postButton = nullptr;
};
