#pragma once

// The teacher's safe pick-up screen: a teacher's first tab.

#include "app/UniversalViewController.h"
#include <QVariantMap>

class SafePickUpViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit SafePickUpViewController(QObject *parent = nullptr);
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

protected:
    void viewDidLoad() override;

private:
    QVariantMap m_pushDict;
};
