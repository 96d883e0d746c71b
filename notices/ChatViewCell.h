#pragma once

// One class notice as a chat bubble: the author's avatar and name beside a bubble holding
// the text, the photo, or the voice icon with the clip's length and the unread dot.
// MsgStyle chooses the layout (MsgStyle enum); the owner sets it and the contents before
// the cell is laid out, and every layout recomputes frames and visibility.

#include "platform/ui/TableViewCell.h"

class CustomImageView;
class CustomLabel;

namespace platform {
class ImageView;
class Label;
}

class ChatViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    enum MsgStyle {
        MsgStyleOwnText = 0,
        MsgStyleOtherText = 1,
        MsgStyleOwnPhoto = 2,
        MsgStyleOtherPhoto = 3,
        MsgStyleOwnVoice = 4,
        MsgStyleOtherVoice = 5,
    };

    static constexpr qreal kTextWidth = 206;
    static constexpr qreal kTextHeightLimit = 5000;

    explicit ChatViewCell(Style style = Style::Default, const QString &reuseIdentifier = {});

    // The size of a notice text as a bubble wraps it (system font 15, by words, 206 wide).
    static QSizeF textSize(const QString &text);

    CustomImageView *bubbleBg() const { return m_bubbleBg; }
    platform::ImageView *userHead() const { return m_userHead; }
    platform::Label *headName() const { return m_headName; }
    CustomLabel *messageConent() const { return m_messageConent; }
    CustomImageView *chatImage() const { return m_chatImage; }
    CustomImageView *voiceImage() const { return m_voiceImage; }
    platform::ImageView *voiceIsReadImage() const { return m_voiceIsReadImage; }
    int msgStyle() const { return m_msgStyle; }
    void setMsgStyle(int style);

    void layoutSubviews() override;

private:
    void layoutText(bool own, qreal width);
    void layoutPhoto(bool own, qreal width);
    void layoutVoice(bool own, qreal width);

    CustomImageView *m_bubbleBg;
    platform::ImageView *m_userHead;
    platform::Label *m_headName;
    CustomLabel *m_messageConent;
    CustomImageView *m_chatImage;
    CustomImageView *m_voiceImage;
    platform::ImageView *m_voiceIsReadImage;
    int m_msgStyle = MsgStyleOtherText;
};
