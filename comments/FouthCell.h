#pragma once

// A reply row in a feed layout no screen shows yet: three name and text parts, the reply
// text and a hidden clip view on a white card. A user of the cell places the views.

#include "platform/ui/TableViewCell.h"

class CustomVoiceView;

namespace platform {
class ImageView;
class Label;
class View;
}

class FouthCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FouthCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::View *backView() const { return m_backView; }
    platform::ImageView *leftLine() const { return m_leftLine; }
    platform::ImageView *rightLine() const { return m_rightLine; }
    platform::Label *firstReplyLabel() const { return m_firstReplyLabel; }
    platform::Label *secondReplyLabel() const { return m_secondReplyLabel; }
    platform::Label *thirdReplyLabel() const { return m_thirdReplyLabel; }
    platform::Label *replyLabel() const { return m_replyLabel; }
    CustomVoiceView *voiceView() const { return m_voiceView; }

private:
    platform::View *m_backView;
    platform::ImageView *m_leftLine;
    platform::ImageView *m_rightLine;
    platform::Label *m_firstReplyLabel;
    platform::Label *m_secondReplyLabel;
    platform::Label *m_thirdReplyLabel;
    platform::Label *m_replyLabel;
    CustomVoiceView *m_voiceView;
};
