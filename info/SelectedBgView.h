#pragma once

// The selected look of the first and last row of a settings group: the row's card shape in
// a light grey, shown while its row is highlighted or selected.

#include "platform/ui/View.h"

class SelectedBgView : public platform::View {
    Q_OBJECT
public:
    SelectedBgView(const QRectF &frame, bool isFirstCell, bool isLastCell, QWidget *parent = nullptr);

    bool isFirstCell() const { return m_first; }
    bool isLastCell() const { return m_last; }

protected:
    void drawContent(QPainter &painter) override;

private:
    bool m_first;
    bool m_last;
};
