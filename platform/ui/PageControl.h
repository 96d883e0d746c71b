#pragma once

#include "platform/ui/Control.h"

namespace platform {

// A row of page dots; a tap left or right of the current dot moves one page and sends
// ValueChanged.
class PageControl : public Control {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
    explicit PageControl(const QRectF &frame, QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSingle; }
    void setHidesForSinglePage(bool hides);
    void setPageIndicatorTintColor(const QColor &color);
    void setCurrentPageIndicatorTintColor(const QColor &color);

protected:
    void drawContent(QPainter &painter) override;
    void tapped() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyHidden();

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSingle = false;
    QColor m_dot = QColor(255, 255, 255, 110);
    QColor m_currentDot = Qt::white;
    qreal m_tapX = 0;
};

} // namespace platform
