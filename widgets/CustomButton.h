#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"

// A button that remembers the list row it belongs to, so one action of a screen can serve
// the same button in every row. The row is set each time the row is filled (rows are reused).
class CustomButton : public platform::Button {
    Q_OBJECT
public:
    explicit CustomButton(Type type = Type::Custom, QWidget *parent = nullptr);
    explicit CustomButton(const QRectF &frame, Type type = Type::Custom, QWidget *parent = nullptr);

    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath &path) { m_indexPath = path; }

private:
    platform::IndexPath m_indexPath;
};
