#pragma once

// The teacher's form for a new comment on chosen children.

#include "widgets/EmptyStateViewController.h"

class PublishTeacherCommentViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit PublishTeacherCommentViewController(QObject *parent = nullptr);
    bool isFromHomePage() const { return m_isFromHomePage; }
    void setIsFromHomePage(bool value) { m_isFromHomePage = value; }

private:
    bool m_isFromHomePage = false;
};
