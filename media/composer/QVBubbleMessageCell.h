#pragma once

// A chat row: an optional avatar, a sender name, an optional time stamp and a bubble with
// text, an image or a voice clip, laid out once by the row's kinds.
//
//   auto *cell = new QVBubbleMessageCell(1, 0, 0, 0, true, identifier);
//   cell->setMessage(text); cell->setTimestamp(QStringLiteral("10:24"));

#include "media/composer/QVBubbleView.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

class CustomVoiceView;
class QVBubbleView;

namespace platform {
class ImageView;
class Label;
} // namespace platform

class QVBubbleMessageCell : public platform::TableViewCell {
    Q_OBJECT
public:
    QVBubbleMessageCell(int bubbleType, int bubbleStyle, int avatarStyle, int mediaType, bool hasTimestamp,
                        const QString &reuseIdentifier);

    int avatarImageStyle() const { return m_avatarImageStyle; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::Label *timestampLabel() const { return m_timestampLabel; }
    QVBubbleView *bubbleView() const { return m_bubbleView; }
    CustomVoiceView *imageV() const { return m_imageV; }
    QString urlString() const { return m_urlString; }
    platform::Label *nameLabel() const { return m_nameLabel; }

    void setMessage(const QString &text);
    void setMedia(const QString &url);
    void setVoice(const QString &url);
    void setVoiceTime(const QString &seconds);
    void setTimestamp(const QString &text);
    void setAvatarImage(const platform::Image &image);

    static double neededHeightForText(const QString &text, bool timestamp, bool avatar);
    static double neededHeightForImage(bool timestamp, bool avatar);
    static double neededHeightForVoice(bool timestamp, bool avatar);

    // The photo-saved answer: an alert that says whether the photo was saved.
    static void imageSaved(const QString &errorDescription);

    // Avatar pictures: a circle with a light grey border, or a square with a green one, on
    // a canvas of side size x 1.15 + 2.
    static platform::Image circleImageWithSize(const platform::Image &image, double size);
    static platform::Image squareImageWithSize(const platform::Image &image, double size);
    static platform::Image imageAsCircle(const platform::Image &image, bool circle, double diameter,
                                         const QColor &borderColor, double borderWidth, const QPointF &shadowOffset);

protected:
    void layoutSubviews() override;

private:
    void placeBubble();
    void configure(int type, int style, int avatarStyle, int mediaType, bool timestamp);

    int m_avatarImageStyle = 2;
    int m_type = 0;
    double m_bubbleX = 0;
    QPointer<platform::ImageView> m_avatarImageView;
    QPointer<platform::Label> m_timestampLabel;
    QPointer<QVBubbleView> m_bubbleView;
    QPointer<CustomVoiceView> m_imageV;
    QString m_urlString;
    QPointer<platform::Label> m_nameLabel;
};
