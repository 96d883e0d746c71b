#pragma once

// The safety-information article list.

#include "app/UniversalViewController.h"
#include <QVariantMap>

class SafePickViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit SafePickViewController(QObject *parent = nullptr);
    bool fromHomepage() const { return m_fromHomepage; }
    void setFromHomepage(bool value) { m_fromHomepage = value; }
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

protected:
    void viewDidLoad() override;

private:
    bool m_fromHomepage = false;
    QVariantMap m_pushDict;
};
