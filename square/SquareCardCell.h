#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomButton.h"

#include <QPointer>

// What the square's picture cards share (SquareSmallCell, SquareBigCell): a white card, the
// picture with a dark caption band along its bottom, the name under it, a button over the
// picture and the collect and download buttons. Each card's layout gives its geometry.
class SquareCardCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    platform::ImageView *backImage() const { return m_backImage; }
    platform::ImageView *imageView1() const { return m_imageView1; }
    platform::ImageView *titleBackImage() const { return m_titleBackImage; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *contentLabel() const { return m_contentLabel; }
    CustomButton *imageButton() const { return m_imageButton; }
    CustomButton *collectButton() const { return m_collectButton; }
    CustomButton *downloadButton() const { return m_downloadButton; }

protected:
    struct Geometry {
        QSizeF size;
        qreal pictureHeight;
        qreal bandHeight;
        QRectF contentRect;
        QRectF collectRect;
        QRectF downloadRect;
        qreal contentFontSize;
    };

    SquareCardCell() = default;
    // Sizes the cell and builds the card's parts into its content view, back to front.
    void buildCard(const Geometry &geometry);

private:
    QPointer<platform::ImageView> m_backImage;
    QPointer<platform::ImageView> m_imageView1;
    QPointer<platform::ImageView> m_titleBackImage;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_contentLabel;
    QPointer<CustomButton> m_imageButton;
    QPointer<CustomButton> m_collectButton;
    QPointer<CustomButton> m_downloadButton;
};
