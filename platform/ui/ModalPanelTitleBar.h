#pragma once

#include "platform/ui/View.h"

namespace platform {

// The title bar of a titled modal panel: a radial gradient from the corner colour to the
// centre colour, a white line along the top and a black one along the bottom.
class ModalPanelTitleBar : public View {
    Q_OBJECT
public:
    explicit ModalPanelTitleBar(QWidget *parent = nullptr);

    void setColors(const QColor &corner, const QColor &centre);
    QColor cornerColor() const { return m_corner; }
    QColor centreColor() const { return m_centre; }

protected:
    void drawContent(QPainter &painter) override;

private:
    QColor m_corner;
    QColor m_centre;
};

} // namespace platform
