/*
 * Builds two notice cells on their own, with no table or controller around them, and checks what
 * the constructors and first layout leave behind. The header cell gets a 320 by 50 frame and is
 * compared with fixed frames, texts and colours. The row cell is never given a frame or content,
 * so the views checked there must still be empty.
 */
#include "media/voice/CustomVoiceView.h"
#include "notices/SecondCell.h"
#include "notices/SecondHeaderCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include "support/WindowTest.h"

#include <gtest/gtest.h>

class NoticeUnusedCellsTest : public testsupport::WindowTest {};

TEST_F(NoticeUnusedCellsTest, HeaderCellBuildsItsCardTitleAndButton)
{
    SecondHeaderCell cell(platform::TableViewCell::Style::Default, QStringLiteral("SecondHeaderCell"));
    cell.setFrame(QRectF(0, 0, 320, 50));
    // The card spans x 10 to 310 and y 5 to 45, and its border lines lie one unit outside it. The
    // top line starts at x 9 and is 302 wide, so it ends at 311 and covers both side lines.
    const struct {
        platform::View *view;
        QRectF frame;
    } frames[] = {
        {cell.backImage(), QRectF(10, 5, 300, 40)},     {cell.topLine(), QRectF(9, 4, 302, 1)},
        {cell.leftLine(), QRectF(9, 5, 1, 40)},         {cell.rightLine(), QRectF(310, 5, 1, 40)},
        {cell.voiceImage(), QRectF(20, 5, 33, 37)},     {cell.hintLabel(), QRectF(60, 10, 100, 30)},
        {cell.publishNoticeButton(), QRectF(224, 0, 87, 36)},
    };
    for (const auto &f : frames)
        EXPECT_EQ(f.view->frame(), f.frame) << f.view->metaObject()->className();
    EXPECT_EQ(cell.hintLabel()->text(), QStringLiteral("通知公告"));
    EXPECT_EQ(cell.hintLabel()->textColor(), SecondCell::green());
    EXPECT_EQ(cell.publishNoticeButton()->title(), QStringLiteral("  发布通知"));
    EXPECT_EQ(cell.topLine()->backgroundColor(), SecondCell::paleGreen());
    EXPECT_FALSE(cell.voiceImage()->image().isNull());
    testsupport::screenshot(&cell, QStringLiteral("notice-second-header-cell"));
}

TEST_F(NoticeUnusedCellsTest, RowCellBuildsItsViewsWithEmptyFramesAndItsOwnTextLabel)
{
    SecondCell cell(platform::TableViewCell::Style::Default, QStringLiteral("SecondCell"));
    // The qualified call reaches the base class's label, so this shows that the cell's own label
    // is a separate object.
    EXPECT_NE(cell.textLabel(), cell.platform::TableViewCell::textLabel());
    for (platform::View *view : {static_cast<platform::View *>(cell.backView()), static_cast<platform::View *>(cell.greenLine()),
                                 static_cast<platform::View *>(cell.voiceView()), static_cast<platform::View *>(cell.textLabel()),
                                 static_cast<platform::View *>(cell.timeLabel()), static_cast<platform::View *>(cell.shadowImage())})
        EXPECT_TRUE(view->frame().isEmpty());
    EXPECT_EQ(cell.greenLine()->backgroundColor(), SecondCell::green());
    EXPECT_EQ(cell.leftLine()->backgroundColor(), SecondCell::paleGreen());
    // The mask drops the vertical flags, so only the horizontal side counts.
    EXPECT_EQ(cell.textLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(cell.timeLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}
