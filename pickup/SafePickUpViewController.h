#pragma once

// The teacher's safe pick-up screen: a teacher's first tab.

#include "widgets/EmptyStateViewController.h"
#include <QVariantMap>

class SafePickUpViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit SafePickUpViewController(QObject *parent = nullptr);
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

private:
    QVariantMap m_pushDict;
};
