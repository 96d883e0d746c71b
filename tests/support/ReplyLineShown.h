#pragma once

// A reply line under a post as a person reads it in a list: found by how it ends, and shown
// whole with its first name drawn on its grey copy (see ShownText.h).

#include "support/ShownText.h"
#include "support/TestSupport.h"

#include "comments/reply/TeacherCommentFootCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace testsupport {

// The reply line of `table` whose whole line ends with `text`, each row scrolled into view in
// turn; null when there is none.
inline TeacherCommentFootCell *replyLineEndingWith(platform::TableView *table, const QString &text)
{
    for (int s = 0; s < table->numberOfSections(); ++s) {
        for (int r = 0; r < table->numberOfRows(s); ++r) {
            table->scrollToRow({s, r}, platform::TableView::ScrollPosition::Top, false);
            spin();
            auto *line = qobject_cast<TeacherCommentFootCell *>(table->cellForRow({s, r}));
            if (line && line->replyLabel()->text().endsWith(text))
                return line;
        }
    }
    return nullptr;
}

// The names of a reply line: what comes before the colon that starts its text.
inline QString replyLineNames(const TeacherCommentFootCell *line)
{
    const QString whole = line->replyLabel()->text();
    return whole.left(whole.indexOf(QLatin1Char(':')));
}

// The line shows all of its text, and its names once each, on their grey copies.
inline void expectWholeReplyLine(TeacherCommentFootCell *line)
{
    ASSERT_NE(line, nullptr);
    expectShowsAllOfItsText(line->replyLabel());
    EXPECT_TRUE(drawsNamesOnce(line->replyLabel(), line->nameLabels(), replyLineNames(line)));
    expectNamesOverTheirGreyCopies(line, line->replyLabel(), line->nameLabels());
}

} // namespace testsupport
