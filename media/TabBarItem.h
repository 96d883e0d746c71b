#pragma once

#include "platform/ui/Button.h"

// A grid entry button: a 45 x 45 picture above a one-line title. The screens that use it
// set its frame, picture, title, tag and action themselves.
class TabBarItem : public platform::Button {
    Q_OBJECT
public:
    explicit TabBarItem(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    // Both rectangles are measured from the content rectangle's own top left corner, so
    // in a short button the title may overlap the lower part of the picture.
    static QRectF titleRectForContentRect(const QRectF &contentRect);
    static QRectF imageRectForContentRect(const QRectF &contentRect);

protected:
    void drawContent(QPainter &painter) override;
};
