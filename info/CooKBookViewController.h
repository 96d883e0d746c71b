#pragma once

// The weekly cookbook of the current class or child.

#include "widgets/EmptyStateViewController.h"

class CooKBookViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit CooKBookViewController(QObject *parent = nullptr);
    bool fromHomePage() const { return m_fromHomePage; }
    void setFromHomePage(bool value) { m_fromHomePage = value; }

private:
    bool m_fromHomePage = false;
};
