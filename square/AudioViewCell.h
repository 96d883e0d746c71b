#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace platform {
class ImageView;
class Label;
}

// A grid item for an audio resource built in code: the title, "播放:" with the play count
// under it, and a round play mark centred on the right edge.
class AudioViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static const QString kPlaysText;

    explicit AudioViewCell(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *playsLabel() const { return m_playsLabel; }
    platform::Label *browseCountLabel() const { return m_browseCountLabel; }
    platform::ImageView *playIconView() const { return m_playIconView; }

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_titleLabel;
    platform::Label *m_playsLabel;
    platform::Label *m_browseCountLabel;
    platform::ImageView *m_playIconView;
};
