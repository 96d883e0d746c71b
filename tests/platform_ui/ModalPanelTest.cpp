/*
 * Shows pop-up panels in a test window and checks where their content lands, what closes them and
 * what becomes of the content. ModalPanel is one shared object that is handed a content view,
 * while a TitledModalPanel is created, given its margins and added to the window by the test.
 * Contents of the shared panel are held by QPointer, which turns null on deletion, so waiting for
 * null shows that the panel has let them go.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitledModalPanel.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class ModalPanelTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->setBackgroundColor(Color::rgb(243, 243, 243));
    }
    void TearDown() override
    {
        // The shared panel outlives the test, so it is hidden without animation before the base
        // class tears down.
        ModalPanel::shared().hide(false);
        WindowTest::TearDown();
    }
    // The photo pop-up of the pick-up screen: a white card with a picture and two labels.
    static View *photoCard()
    {
        // The card has no parent yet; the test hands it to the panel, which is expected to delete
        // it after closing or replacing it.
        auto *card = new View(QRectF(0, 0, 300, 240));
        card->setBackgroundColor(Qt::white);
        card->setCornerRadius(8);
        auto *photo = new View(QRectF(10, 10, 280, 200));
        photo->setBackgroundColor(Color::rgb(240, 240, 240));
        card->addSubview(photo);
        auto *left = new Label(QRectF(10, 215, 140, 20), QStringLiteral("入园  08:12"));
        card->addSubview(left);
        auto *right = new Label(QRectF(150, 215, 140, 20), QStringLiteral("已打卡"));
        right->setTextColor(Color::rgb(70, 163, 16));
        card->addSubview(right);
        return card;
    }
};

} // namespace

TEST_F(ModalPanelTest, ContentIsCentredAndClosesByItsButtonOrOutsideTaps)
{
    ModalPanel &panel = ModalPanel::shared();
    int hidden = 0;
    QPointer<View> first = photoCard();
    panel.setHiddenHandler([&hidden] { ++hidden; });
    panel.showWithContentView(first);
    ASSERT_TRUE(panel.isShowing());
    // The middle of a 320 by 568 screen.
    EXPECT_EQ(first->frame().center(), QPointF(160, 284));
    testsupport::screenshot(Screen::main().display(), QStringLiteral("modal_panel"));
    // A tap on the content is the content's own.
    TouchSimulator::tap(QPointF(160, 284));
    EXPECT_TRUE(panel.isShowing());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return panel.closeButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return first.isNull(); }));
    EXPECT_FALSE(panel.isShowing());
    EXPECT_EQ(hidden, 1);

    QPointer<View> second = photoCard();
    panel.showWithContentView(second);
    // The card is 240 high around y 284, so it spans 164 to 404 and this tap falls outside it.
    TouchSimulator::tap(QPointF(160, 540));
    ASSERT_TRUE(testsupport::waitFor([&] { return second.isNull(); }));
    EXPECT_EQ(hidden, 1); // the handler ran once, for the showing it was set for
}

TEST_F(ModalPanelTest, NewContentReplacesTheOld)
{
    QPointer<View> first = photoCard();
    QPointer<View> second = photoCard();
    ModalPanel::shared().showWithContentView(first, false);
    ModalPanel::shared().showWithContentView(second, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return first.isNull(); }));
    EXPECT_EQ(ModalPanel::shared().contentView(), second.data());
    EXPECT_TRUE(second->isVisibleOnScreen());
}

TEST_F(ModalPanelTest, TitledPanelFramesItsContentByTheMargins)
{
    auto *panel = new TitledModalPanel(QRectF(0, 20, 320, 548), QStringLiteral("请选择平台版本"));
    panel->setOuterMargin(40);
    panel->setInnerMargin(0);
    panel->setTag(999100);
    // The outer margin of 40 on both sides leaves 320 - 80 = 240 across. Down, 548 - 80 - 40 = 428
    // remain, the last 40 being the header above the content.
    auto *table = new TableView(QRectF(0, 0, 240, 548 - 2 * 40 - 40));
    panel->contentView()->addSubview(table);
    window->addSubview(panel);
    int closed = 0;
    panel->setCloseHandler([&closed] { ++closed; });
    panel->show();
    EXPECT_EQ(panel->contentView()->frame(), QRectF(0, 40, 240, 428));
    EXPECT_EQ(panel->headerLabel()->text(), QStringLiteral("请选择平台版本"));
    EXPECT_EQ(UiTrace::findView(999100), panel);
    testsupport::screenshot(Screen::main().display(), QStringLiteral("titled_modal_panel"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return panel->closeButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return closed == 1; }));
    // Closing hides this panel but does not delete it, so the plain pointer can still be used
    // here.
    EXPECT_TRUE(panel->hidden());
}
