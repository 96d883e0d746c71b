#pragma once

// What a person saw as a wait failed: every suite that drives the UI platform includes this
// (through its fixtures), so a failed wait there also names the screen in front, the windows
// and the last transient things shown.
#include "platform/ui/UiTrace.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <algorithm>

namespace testsupport {

inline QString describeUi()
{
    const platform::UiTrace &trace = platform::UiTrace::shared();
    const QList<platform::UiTrace::Entry> entries = trace.entries();
    QStringList shown;
    for (qsizetype i = std::max<qsizetype>(0, entries.size() - 3); i < entries.size(); ++i)
        shown << QStringLiteral("%1 \"%2\"").arg(entries.at(i).kind, entries.at(i).text);
    return QStringLiteral("front %1; windows %2; last shown %3")
        .arg(platform::UiTrace::topScreen(), platform::UiTrace::windowStack().join(QLatin1Char(',')),
             shown.join(QStringLiteral(", ")));
}

inline const WaitWitness kUiWitness(QStringLiteral("screen"), describeUi);

} // namespace testsupport
