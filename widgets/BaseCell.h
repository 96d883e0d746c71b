#pragma once

#include "platform/ui/TableViewCell.h"

// The row of the grouped-looking lists: whoever sets its frame (the table's own layout
// included), the row ends up 10 points in from both sides of what was asked.
class BaseCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BaseCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    // For callers that hold a BaseCell; callers that hold a plain view get the same through
    // the geometry hooks below.
    void setFrame(const QRectF &frame);

    static QRectF insetFrame(const QRectF &frame) { return frame.adjusted(10, 0, -10, 0); }

protected:
    // A frame set through the view's own setter shows up here as a move or a resize; the
    // row then takes the inset form of that frame.
    void layoutSubviews() override;
    void moveEvent(QMoveEvent *event) override;

private:
    void applyInset();

    // The frame this cell last gave itself, so a frame it set is not inset twice.
    QRectF m_applied;
    bool m_applying = false;
};
