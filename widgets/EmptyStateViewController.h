#pragma once

// A screen whose content is still to come: its title in the navigation bar and one line
// saying there is nothing to show yet. The screens of that kind differ only in those two
// texts, so they pass them here and add nothing of their own.

#include "core/UniversalViewController.h"

class EmptyStateViewController : public UniversalViewController {
    Q_OBJECT
protected:
    EmptyStateViewController(const QString &title, const QString &emptyText, QObject *parent);
    void viewDidLoad() override;

private:
    QString m_emptyText;
};
