#pragma once

#include "platform/ui/View.h"

#include <QPointer>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The section header of the square's video grids (28 pt high): a coloured marker, a line of
// text and a "更多" button with its arrow. Each grid shows the parts it needs and sets the
// background colour of every header it hands out; the button has no action of its own.
class SquareHeaderView : public platform::View {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;
    static constexpr qreal kHeight = 28;

    explicit SquareHeaderView(const QRectF &frame, QWidget *parent = nullptr);

    platform::ImageView *imageView() const { return m_imageView; }
    platform::Label *headerLabel() const { return m_headerLabel; }
    platform::Button *nextButton() const { return m_nextButton; }
    platform::ImageView *arrowImage() const { return m_arrowImage; }

private:
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::Label> m_headerLabel;
    QPointer<platform::Button> m_nextButton;
    QPointer<platform::ImageView> m_arrowImage;
};
