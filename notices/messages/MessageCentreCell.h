#pragma once

// A row of the message centre: icon, title and time; `classLabel` and `infoLabel` under
// the title. The teacher's attendance rows use it as it is; MessageCentreCellTwo adds the
// latest reply's coloured line and a voice badge for the other rows.

#include "notices/messages/MessageCentreRows.h"
#include "platform/ui/TableViewCell.h"

#include <QList>

class CustomVoiceView;

namespace platform {
class ImageView;
class Label;
}

class MessageCentreCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kIdentifier;
    static constexpr qreal kRowHeight = 95;

    explicit MessageCentreCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                               QWidget *parent = nullptr);

    platform::ImageView *iconImage() const { return m_iconImage; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *timeLabel() const { return m_timeLabel; }
    // Empty in MessageCentreCellTwo, which has no class line.
    platform::Label *classLabel() const { return m_classLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }

protected:
    // `withClassLine` false: the info line sits where the class line would and takes any
    // number of lines.
    MessageCentreCell(bool withClassLine, Style style, const QString &reuseIdentifier, QWidget *parent);

private:
    platform::ImageView *m_iconImage;
    platform::Label *m_titleLabel;
    platform::Label *m_timeLabel;
    platform::Label *m_classLabel = nullptr;
    platform::Label *m_infoLabel;
};

class MessageCentreCellTwo : public MessageCentreCell {
    Q_OBJECT
public:
    static const QString kIdentifier;

    explicit MessageCentreCellTwo(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                                  QWidget *parent = nullptr);

    platform::Label *replyLabel() const { return m_replyLabel; }
    platform::Label *firstReplyLabel() const { return m_firstReplyLabel; }
    platform::Label *secondReplyLabel() const { return m_secondReplyLabel; }
    platform::Label *thirdReplyLabel() const { return m_thirdReplyLabel; }
    CustomVoiceView *voiceView() const { return m_voiceView; }

    // The reply area folded away (no reply to show).
    void collapseReply();
    // The latest reply's line under the info line: the grey whole in as many lines as the row
    // has room for (the last ending in "…" when more follows), the names in colour over it,
    // and the badge of a voice reply.
    void showReply(const MessageCentreRows::ReplyLine &line);
    // The coloured labels shown over the grey line: the names and "回复", each in a piece on
    // every line the grey line breaks it over.
    QList<platform::Label *> colouredParts() const;

private:
    platform::Label *replyPart(const QColor &colour);

    static constexpr qreal kReplyWidth = 200;
    // Each reply label's height beyond its text's.
    static constexpr qreal kReplyPadding = 5;

    platform::Label *m_replyLabel;
    platform::Label *m_firstReplyLabel;
    platform::Label *m_secondReplyLabel;
    platform::Label *m_thirdReplyLabel;
    CustomVoiceView *m_voiceView;
    // Pieces of a name that the grey line carries on to a further line.
    QList<platform::Label *> m_wrappedParts;
};
