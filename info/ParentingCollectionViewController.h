#pragma once

// The parenting-article list: a page of the learning tab, or a page of its own.

#include "app/UniversalViewController.h"
#include <QVariantMap>

class ParentingCollectionViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit ParentingCollectionViewController(QObject *parent = nullptr);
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
