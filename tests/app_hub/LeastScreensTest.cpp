#include "support/TestSupport.h"

#include "app/EmptyStateView.h"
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
        std::function<platform::ViewController *()> make;
        const char *title;
    };
    const Case cases[] = {
        {[] { return new SearchSquareViewController; }, "搜索"},
        {[] { return new SquareListsHistoryViewController; }, "最近播放"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<platform::ViewController> screen(c.make());
        platform::View *root = screen->view();
        auto *label = qobject_cast<platform::Label *>(screen->navigationItem()->titleView());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.title));
        int empty = 0;
        for (platform::View *child : root->subviews()) {
            if (auto *state = qobject_cast<EmptyStateView *>(child)) {
                ++empty;
                EXPECT_FALSE(state->text().isEmpty());
            }
        }
        EXPECT_EQ(empty, 1);
    }
}
