#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>

class SquareResourceItem;

// The grid cell of every video grid of the square (145 x 140): the picture with the playing
// time on a dark band at its foot, the title under it and the count of plays. `imageView2`
// (a delete mark) shows only in the history screens' edit mode. Its views come from the
// layout "StudySourceCell"; grids register fromLayout() under kReuseIdentifier.
class StudySourceCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;
    static constexpr qreal kWidth = 145;
    static constexpr qreal kHeight = 140;

    // The cell the layout makes; null when its first object is not a StudySourceCell.
    static StudySourceCell *fromLayout();
    // (Re)installs the app's own "StudySourceCell" layout.
    static void registerDefaultLayout();

    platform::ImageView *imageView1() const { return m_imageView1; }
    platform::ImageView *imageView2() const { return m_imageView2; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *contentLabel() const { return m_contentLabel; }
    platform::Label *numLabel() const { return m_numLabel; }
    platform::View *titleBackImage() const { return m_titleBackImage; }
    platform::Label *piayLabel() const { return m_piayLabel; }

    // A resource item: its playing time, title, count of plays and the picture at its
    // "ResourceIcon" (none while it loads).
    void showResource(const SquareResourceItem &item);

private:
    StudySourceCell();

    QPointer<platform::ImageView> m_imageView1;
    QPointer<platform::ImageView> m_imageView2;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_contentLabel;
    QPointer<platform::Label> m_numLabel;
    QPointer<platform::View> m_titleBackImage;
    QPointer<platform::Label> m_piayLabel;
};
