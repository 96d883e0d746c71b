#pragma once

// A chat row's bubble: the bubble picture of the row's type and style with its text, or
// the frame of an image or voice clip. Its class operations measure text for the bubbles
// and for the composer bar's growth.
//
//   auto *bubble = new QVBubbleView(cell->contentBounds());
//   bubble->setType(1); bubble->setMediaType(0); bubble->setText(QStringLiteral("你好"));

#include "platform/ui/IndexPath.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QPointer>
#include <QSizeF>

namespace platform {
class Label;
}

class QVBubbleView : public platform::View {
    Q_OBJECT
public:
    explicit QVBubbleView(const QRectF &frame, QWidget *parent = nullptr);

    static QFont font();
    static int maxCharactersPerLine();
    static int numberOfLinesForMessage(const QString &text);

    // Style 0 default, 1 square, 2 default green; null for other values.
    static platform::Image bubbleImageForType(int type, int style);
    static platform::Image highlightedBubbleImageForType(int type, int style);

    static QSizeF textSizeForText(const QString &text);
    static QSizeF bubbleSizeForText(const QString &text);
    static QSizeF imageSizeForImage() { return {100, 100}; }
    static QSizeF bubbleSizeForImage() { return {100, 100}; }
    static QSizeF voiceSizeForVoice() { return {100, 50}; }
    static QSizeF bubbleSizeForVoice() { return {100, 30}; }
    static double cellHeightForText(const QString &text);
    static double cellHeightForImage() { return 112; }
    static double cellHeightForVoice() { return 62; }

    int type() const { return m_type; }
    void setType(int type);
    int style() const { return m_style; }
    void setStyle(int style);
    int mediaType() const { return m_mediaType; }
    void setMediaType(int mediaType);
    QString text() const { return m_text; }
    void setText(const QString &text);
    platform::Image image() const { return m_image; }
    void setImage(const platform::Image &image) { m_image = image; }
    QString data() const { return m_data; }
    void setData(const QString &data);
    QString voiceData() const { return m_voiceData; }
    void setVoiceData(const QString &voiceData);
    platform::Label *voiceTime() const { return m_voiceTime; }
    void setVoiceTime(platform::Label *label);
    bool selectedToShowCopyMenu() const { return m_selectedToShowCopyMenu; }
    void setSelectedToShowCopyMenu(bool selected);
    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath &path) { m_indexPath = path; }

    QRectF bubbleFrame() const;

protected:
    void drawContent(QPainter &painter) override;

private:
    int m_type = 0;
    int m_style = 0;
    int m_mediaType = 0;
    QString m_text;
    platform::Image m_image;
    QString m_data;
    QString m_voiceData;
    QPointer<platform::Label> m_voiceTime;
    bool m_selectedToShowCopyMenu = false;
    platform::IndexPath m_indexPath;
    // The text laid out once for drawing, as textSizeForText measures it.
    const platform::TextLayout &textLayout() const;
    mutable platform::TextLayout m_textLayout;
};
