#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

// A label that takes touches and carries the list row it belongs to.
class CustomLabel : public platform::Label {
    Q_OBJECT
public:
    explicit CustomLabel(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath &path) { m_indexPath = path; }

private:
    platform::IndexPath m_indexPath;
};
