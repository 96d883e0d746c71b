#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>

// A grid cell whose views come from the layout "CategoryCell": a background picture, a
// picture, a band behind the title and the title.
class CategoryCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    // The cell the layout makes, with the frame given; null when the layout's root is not
    // a CategoryCell.
    static CategoryCell *cellWithFrame(const QRectF &frame);
    // (Re)installs the app's own "CategoryCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *backImage() const { return m_backImage; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::ImageView *titleBackImage() const { return m_titleBackImage; }
    platform::Label *titleLabel() const { return m_titleLabel; }

    static const QString kLayoutName;

private:
    explicit CategoryCell(const QRectF &frame);

    QPointer<platform::ImageView> m_backImage;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::ImageView> m_titleBackImage;
    QPointer<platform::Label> m_titleLabel;
};
