#pragma once

#include "platform/ui/Control.h"

namespace platform {

// An on/off switch, 51 x 31 pt; a tap flips it and sends ValueChanged.
class Switch : public Control {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    explicit Switch(const QPointF &origin, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const QColor &color);

protected:
    void drawContent(QPainter &painter) override;
    void tapped() override;

private:
    bool m_on = false;
    QColor m_onTint = QColor(76, 217, 100);
};

} // namespace platform
