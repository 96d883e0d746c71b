#include "ShellWalkFixture.h"

#include "support/DrawnKeyboard.h"
#include "support/KeyboardGoing.h"
#include "support/StillTap.h"

#include "media/composer/QVComposerLayout.h"
#include "notices/NotificationsViewController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screenshot.h"

#include <optional>

using namespace std::chrono_literals;

namespace {

// The newest text notice whose row stands whole above the bar: a tap there only takes it.
std::optional<platform::IndexPath> newestTextNoticeInSight(NotificationsViewController *screen)
{
    platform::TableView *list = screen->tableSection();
    const QList<QXEveryDayRecord> &days = screen->listArray();
    for (int section = int(days.size()) - 1; section >= 0; --section) {
        const QList<QXNewsInfo> &notices = days.at(section).InfoDetails;
        for (int row = int(notices.size()) - 1; row >= 0; --row) {
            const platform::IndexPath path{section, row};
            if (notices.at(row).fileType == QXNewsInfo::FileTypeText
                && testsupport::seenAboveBar(list, path, screen->inputToolBarView()))
                return path;
        }
    }
    return std::nullopt;
}

} // namespace

class NoticeComposerRoadTest : public ShellWalkFixture {};

// 消息 → 通知公告 as the teacher of 大一班: a tap into the text box, a word typed on the
// keyboard, then a tap on a notice. The keyboard goes, and the list ends at the newest
// notice right above the bar again, with no blank of the keyboard's height under it.
TEST_F(NoticeComposerRoadTest, ATapOnANoticeTakesTheKeyboardAndTheListEndsAtTheNewest)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    ASSERT_FALSE(openRoad({"notices from messages", 1, {text("通知公告")}}).isEmpty());
    auto *screen = qobject_cast<NotificationsViewController *>(front());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->isFetching() && !screen->listArray().isEmpty(); }, 8000ms));
    settle();
    QVMessageInputView *bar = screen->inputToolBarView();
    platform::TableView *list = screen->tableSection();
    ASSERT_GT(list->contentSize().height(), list->frame().height()) << "the list should be longer than the screen";
    EXPECT_TRUE(testsupport::restsAtItsEnd(list, bar));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->textView(); }));
    ASSERT_TRUE(testsupport::tapDrawnKeys(QStringLiteral("hi")));
    ASSERT_TRUE(testsupport::comesToRestAtItsEnd(list, bar));
    const auto notice = newestTextNoticeInSight(screen);
    ASSERT_TRUE(notice.has_value());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->cellForRow(*notice); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));
    settle();
    EXPECT_EQ(bar->frame().bottom(), list->frame().bottom() + QVComposerLayout::kBarHeight);
    EXPECT_TRUE(testsupport::comesToRestAtItsEnd(list, bar));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("notices-road-keyboard-gone"));
}
