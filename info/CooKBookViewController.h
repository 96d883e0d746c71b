#pragma once

// The weekly cookbook of the current class or child.

#include "app/UniversalViewController.h"

class CooKBookViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit CooKBookViewController(QObject *parent = nullptr);
    bool fromHomePage() const { return m_fromHomePage; }
    void setFromHomePage(bool value) { m_fromHomePage = value; }

protected:
    void viewDidLoad() override;

private:
    bool m_fromHomePage = false;
};
