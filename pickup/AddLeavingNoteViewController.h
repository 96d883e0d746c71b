#pragma once

// "新建请假": a new leave note for the current child; back to the list once it is saved.

#include "pickup/LeavingNoteFormViewController.h"

namespace platform {
class Label;
}

class AddLeavingNoteViewController : public LeavingNoteFormViewController {
    Q_OBJECT
public:
    explicit AddLeavingNoteViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
    std::shared_ptr<TolvaneRequest> makeRequest(const QString &reason) override;
    void leaveAfterSuccess() override;
};
