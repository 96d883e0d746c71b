/*
 * Builds eleven screens one at a time, without putting them in a window, and reads the title from
 * the navigation item and the empty state from the direct children of the root view.
 */
#include "support/TestSupport.h"

#include "album/BabyPhotoPublishViewController.h"
#include "album/BabyPhotoViewController.h"
#include "app/EmptyStateView.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "info/ClassroomViewController.h"
#include "info/DiscoveryViewController.h"
#include "media/AddressBookViewController.h"
#include "moments/HappyTimePublishViewController.h"
#include "notices/MessageCentreViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareListsHistoryViewController.h"

#include <functional>
#include <memory>

// Screens whose content comes later: each has its own title and says it has nothing yet,
// rather than showing anything made up.
TEST(LeastScreensTest, EachShowsItsTitleAndAnEmptyState)
{
    struct Case {
        // A maker rather than a ready screen, so each one is created in its own round and
        // destroyed before the next begins.
        std::function<platform::ViewController *()> make;
        const char *title;
    };
    const Case cases[] = {
        {[] { return new AddressBookViewController; }, "通讯录"},
        {[] { return new BabyPhotoViewController; }, "班级圈"},
        {[] { return new BabyPhotoPublishViewController; }, "宝宝相册"},
        {[] { return new HappyTimePublishViewController; }, "快乐瞬间"},
        {[] { return new PublishTeacherCommentViewController; }, "教师点评"},
        {[] { return new ClassroomViewController; }, "接送"},
        {[] { return new DiscoveryViewController; }, "发现"},
        {[] { return new MessageCentreViewController; }, "消息"},
        {[] { return new TeacherCommentViewController; }, "教师点评"},
        {[] { return new SearchSquareViewController; }, "搜索"},
        {[] { return new SquareListsHistoryViewController; }, "最近播放"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<platform::ViewController> screen(c.make());
        // Asked for before the title is read, because a screen may set its title only while its
        // view loads.
        platform::View *root = screen->view();
        auto *label = qobject_cast<platform::Label *>(screen->navigationItem()->titleView());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.title));
        int empty = 0;
        // Looks at direct children only, so an empty state nested deeper, in a table for example,
        // would not be counted.
        for (platform::View *child : root->subviews()) {
            if (auto *state = qobject_cast<EmptyStateView *>(child)) {
                ++empty;
                EXPECT_FALSE(state->text().isEmpty());
            }
        }
        // Exactly one: 0 means the screen says nothing, and 2 would mean it was added twice.
        EXPECT_EQ(empty, 1);
    }
}
