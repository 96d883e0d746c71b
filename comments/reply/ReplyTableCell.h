#pragma once

// A reply as a full row of the reply thread: avatar, writer, date, text and, for a voice
// reply, its clip right after the text. showReply() fills it by the thread's rule.

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <QVariantMap>

#include <functional>

class CustomVoiceView;

namespace platform {
class ImageView;
class Label;
class View;
} // namespace platform

class ReplyTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "ReplyTableCell"

    // `voiceTapped` gets the row of a tapped clip.
    explicit ReplyTableCell(std::function<void(const platform::IndexPath &)> voiceTapped = {});

    platform::ImageView *usrImageView() const { return m_usrImageView; }
    platform::Label *userNameLabel() const { return m_userNameLabel; }
    platform::Label *releaseDateLabel() const { return m_releaseDateLabel; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    platform::Label *replyLabel() const { return m_replyLabel; }
    platform::View *topLineView() const { return m_topLineView; }

    // The reply at `path`, in a row `width` points wide.
    void showReply(const QVariantMap &reply, const platform::IndexPath &path, qreal width);

private:
    platform::ImageView *m_usrImageView;
    platform::Label *m_userNameLabel;
    platform::Label *m_releaseDateLabel;
    CustomVoiceView *m_voiceView;
    platform::Label *m_replyLabel;
    platform::View *m_topLineView;
};
