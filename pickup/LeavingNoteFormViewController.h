#pragma once

// What the add and the update forms of a leave note share: two date rows filled from the
// day picker, the reason's text view (a line break closes the keyboard instead), and
// "确定提交", which refuses a missing day or reason and a range that ends before it starts,
// then sends the form's request. The subclasses name their texts, their request and where
// a successful submit leads.

#include "core/UniversalViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QString>
#include <QVariantList>

#include <memory>

class TolvaneRequest;

namespace platform {
class Button;
class TableView;
class TextView;
} // namespace platform

class LeavingNoteFormViewController : public UniversalViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPlaceholderTag = 100;
    static const QString kMissingInputText;  // "请假时间或原因不能为空"

    // "确定提交".
    void submitButtonAction();

    platform::TableView *tableView = nullptr;
    QVariantList listArray;
    QString startTime;
    QString endTime;
    platform::TextView *textView = nullptr;
    platform::Button *submitButton = nullptr;

    // Tables
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    struct Texts {
        QString title;
        qreal fontSize = 14;
        QString success;
        QString failure;
    };

    LeavingNoteFormViewController(Texts texts, QObject *parent);
    void viewDidLoad() override;

    // The form's request with the reason typed; the form sets the callbacks and starts it.
    virtual std::shared_ptr<TolvaneRequest> makeRequest(const QString &reason) = 0;
    // After a successful submit, where the navigation goes.
    virtual void leaveAfterSuccess() = 0;

private:
    Texts m_texts;
};
