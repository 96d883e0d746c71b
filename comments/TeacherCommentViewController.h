#pragma once

// The teacher comments of the current class or child.

#include "widgets/EmptyStateViewController.h"
#include <QVariantMap>

class TeacherCommentViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit TeacherCommentViewController(QObject *parent = nullptr);
    bool fromHomePage() const { return m_fromHomePage; }
    void setFromHomePage(bool value) { m_fromHomePage = value; }
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

private:
    bool m_fromHomePage = false;
    QVariantMap m_pushDict;
};
