#pragma once

// Fixtures of the reply tests: a text measure that does not depend on the installed fonts
// (every character 14 points wide, lines of as many characters as the width holds, 18
// points a line), and a recorder fed from a prepared PCM file on a clock the test moves.

#include "support/TestSupport.h"

#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/TextMeasure.h"

#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

namespace replytest {

inline QSizeF measureByCharacters(const QString &text, const QFont &, const QSizeF &constraint)
{
    const qsizetype n = text.size();
    const qsizetype perLine = constraint.width() > 0 ? qMax<qsizetype>(1, qsizetype(constraint.width() / 14)) : qMax<qsizetype>(1, n);
    const qsizetype lines = n == 0 ? 0 : (n + perLine - 1) / perLine;
    return QSizeF(lines > 1 ? perLine * 14.0 : n * 14.0, lines * 18.0);
}

// Puts the measure in for the life of the object.
struct ScopedReplyMeasure {
    ScopedReplyMeasure() { platform::TextMeasure::setMeasure(&measureByCharacters); }
    ~ScopedReplyMeasure() { platform::TextMeasure::setMeasure({}); }
};

// Recordings of the 3-s sine fixture, as long as `now` moves between press and release;
// the microphone is granted.
struct ScopedFakeRecording {
    std::shared_ptr<double> now = std::make_shared<double>(100);

    ScopedFakeRecording()
    {
        const QString pcm = testsupport::fixturePath(QStringLiteral("voice/sine440_3s.pcm"));
        const auto clock = now;
        platform::AudioRecorder::setFactory([clock, pcm](const QString &path, const platform::AudioRecorderSettings &s) {
            return std::make_unique<platform::FileFedRecorder>(path, s, pcm, [clock] { return *clock; });
        });
        platform::StopwatchLabel::setClock([clock] { return *clock; });
        platform::AudioSession::setRecordPermissionForTesting(true);
    }
    ~ScopedFakeRecording()
    {
        platform::AudioRecorder::setFactory({});
        platform::StopwatchLabel::setClock({});
        platform::AudioSession::setRecordPermissionForTesting(std::nullopt);
    }
};

} // namespace replytest
