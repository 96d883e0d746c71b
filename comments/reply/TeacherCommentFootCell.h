#pragma once

// A reply as one compact line under its post in the lists (teacher comments, album,
// moments): the names in the name colour over the whole line in grey, and the clip's view
// for a voice reply. showReply() fills it by the list's rule; ReplyRecord::lineHeight()
// sizes the row.
//
//   auto *cell = qobject_cast<TeacherCommentFootCell *>(table.dequeueReusableCell(TeacherCommentFootCell::kReuseIdentifier));
//   if (!cell)
//       cell = new TeacherCommentFootCell([this](const platform::IndexPath &p) { replyVoiceImageTap(p); });
//   cell->showReply(reply, ReplyRecord::ReplyList::TeacherComments, path);

#include "comments/reply/ReplyRecord.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QVariantMap>

#include <functional>

class CustomVoiceView;

namespace platform {
class Label;
}

class TeacherCommentFootCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "TeacherCommentFootCell"

    // `voiceTapped` gets the row of a tapped clip.
    explicit TeacherCommentFootCell(std::function<void(const platform::IndexPath &)> voiceTapped = {});

    platform::Label *replyLabel() const { return m_replyLabel; }
    platform::Label *firstReplyLabel() const { return m_firstReplyLabel; }
    platform::Label *secondReplyLabel() const { return m_secondReplyLabel; }
    platform::Label *thirdReplyLabel() const { return m_thirdReplyLabel; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    // Every view that draws a part of the names in their colours, the three above first.
    QList<platform::Label *> nameLabels() const;

    void showReply(const QVariantMap &reply, ReplyRecord::ReplyList list, const platform::IndexPath &path);

private:
    void placeNames(const ReplyLine &line);

    platform::Label *m_replyLabel;
    platform::Label *m_firstReplyLabel;
    platform::Label *m_secondReplyLabel;
    platform::Label *m_thirdReplyLabel;
    CustomVoiceView *m_voiceView;
    // The parts of names that a wrapped line carries on to its next line.
    QList<platform::Label *> m_nameTailLabels;
};
