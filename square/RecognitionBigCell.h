#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>

// A wide grid item with a picture and a mark over it, beside the title, a text and the
// play count. Its views come from the layout "RecognitionBigCell".
class RecognitionBigCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;

    // The cell the layout makes, placed at `frame`; null when the layout's object is not a
    // RecognitionBigCell.
    static RecognitionBigCell *initWithFrame(const QRectF &frame);
    // (Re)installs the app's own "RecognitionBigCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *imageView1() const { return m_imageView1; }
    platform::ImageView *imageView2() const { return m_imageView2; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *contentLabel() const { return m_contentLabel; }
    platform::Label *piayLabel() const { return m_piayLabel; }

private:
    RecognitionBigCell() = default;

    QPointer<platform::ImageView> m_imageView1;
    QPointer<platform::ImageView> m_imageView2;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_contentLabel;
    QPointer<platform::Label> m_piayLabel;
};
