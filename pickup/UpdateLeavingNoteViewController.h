#pragma once

// "更新请假": changes a leave note; the detail sets its values before the push. A saved
// change leads straight back to the list, past the detail that still shows the old note.

#include "pickup/LeavingNoteFormViewController.h"

class UpdateLeavingNoteViewController : public LeavingNoteFormViewController {
    Q_OBJECT
public:
    explicit UpdateLeavingNoteViewController(QObject *parent = nullptr);

    QString leaveId;
    QString contentStr;

protected:
    void viewDidLoad() override;
    std::shared_ptr<TolvaneRequest> makeRequest(const QString &reason) override;
    void leaveAfterSuccess() override;
};
