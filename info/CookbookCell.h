#pragma once

// A dish card of the weekly cookbook: the dish's picture filling the card, the meal's name
// on a badge in the top right corner, and a translucent band along the bottom with the
// dish's name and its ingredients. A tap on the picture opens a pop-up with the name in
// large type over the full ingredients text.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <QPointer>

class CookbookDishRecord;

namespace platform {
class ImageView;
}

class CookbookCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;

    explicit CookbookCell(const QRectF &frame = QRectF(0, 0, 145, 110), QWidget *parent = nullptr);

    platform::ImageView *dishImageView() const { return m_dishImageView; }
    platform::ImageView *rightImageView() const { return m_rightImageView; }
    platform::Label *rightImageViewTextLabel() const { return m_rightImageViewTextLabel; }
    platform::View *clearView() const { return m_clearView; }
    platform::Label *dishNameLabel() const { return m_dishNameLabel; }
    platform::Label *burdeningLabel() const { return m_burdeningLabel; }
    // The pop-up as it will show next (the panel deletes the one it closes).
    platform::ScrollView *popupView() const { return m_popupView; }
    platform::Label *burdeningTitleLabel() const { return m_burdeningTitleLabel; }
    platform::Label *burdeningLabelTwo() const { return m_burdeningLabelTwo; }

    void fill(const CookbookDishRecord &dish);
    void showPopupView();

private:
    void buildPopupView();

    platform::ImageView *m_dishImageView;
    platform::ImageView *m_rightImageView;
    platform::Label *m_rightImageViewTextLabel;
    platform::View *m_clearView;
    platform::Label *m_dishNameLabel;
    platform::Label *m_burdeningLabel;
    QPointer<platform::ScrollView> m_popupView;
    QPointer<platform::Label> m_burdeningTitleLabel;
    QPointer<platform::Label> m_burdeningLabelTwo;
    QString m_word;
    QString m_ingredientsText;
};
