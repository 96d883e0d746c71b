#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

// A screen that writes its lifecycle calls into a shared log as "<name>.<call>".
class RecordingController : public platform::ViewController {
    Q_OBJECT
public:
    RecordingController(const QString &name, QStringList *log, QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QString m_name;
    QStringList *m_log;
};
