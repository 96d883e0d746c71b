#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}

// A voice clip in a list cell: its bubble, its length and the play icon that animates
// while the clip plays. The cell lays the three out and sets their images; indexPath
// leads a tap back to the clip's row.
class CustomVoiceView : public platform::View {
    Q_OBJECT
public:
    explicit CustomVoiceView(QWidget *parent = nullptr);
    explicit CustomVoiceView(const QRectF &frame, QWidget *parent = nullptr);

    platform::ImageView *backImage() const { return m_backImage; }
    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::ImageView *playImage() const { return m_playImage; }
    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath &indexPath) { m_indexPath = indexPath; }

private:
    platform::ImageView *m_backImage;
    platform::Label *m_timeLabel;
    platform::ImageView *m_playImage;
    platform::IndexPath m_indexPath;
};
