// The app's pictures that clip to rounded corners under a border: nothing of the picture shows
// outside the border at any corner, at 1x and 2x, and the border fills its ring.
#include "support/RoundedEdge.h"
#include "support/TestSupport.h"

#include "app/MineHeadCell.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/reply/ReplyTableCell.h"
#include "info/MineHeaderCell.h"
#include "media/composer/QVBubbleMessageCell.h"
#include "media/contacts/ContactCell.h"
#include "moments/HappyTimeCell.h"
#include "pickup/HeaderCell.h"
#include "pickup/PickUpRowTop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screenshot.h"
#include "widgets/HeadGridViewCell.h"
#include "widgets/LayoutCell.h"

#include <functional>
#include <memory>

// Each case below runs the same loop on one kind of cell, so another cell with a rounded picture
// needs just one more entry in the table.
class RoundedPictureTest : public testsupport::SandboxTest {};

TEST_F(RoundedPictureTest, NoSliverOfAPictureShowsOutsideItsRoundedBorder)
{
    // The loop takes ownership of what make returns, so an entry must hand over a view that
    // nothing else will delete.
    struct Case {
        const char *name;
        std::function<platform::View *()> make;
    };
    const Case cases[] = {
        {"a moment's author picture", [] { return new HappyTimeCell; }},
        {"a teacher comment's author picture", [] { return new TeacherCommentHeadCell; }},
        {"a reply's author picture", [] { return new ReplyTableCell; }},
        {"the me tab's picture", [] { return MineHeadCell::discoveryCell(); }},
        {"the older me header's picture", [] {
             return LayoutCell::load<MineHeaderCell>(MineHeaderCell::kLayoutName, &MineHeaderCell::registerDefaultLayout);
         }},
        {"a head of the children grid", [] { return new HeadGridViewCell(QRectF(0, 0, 84, 84)); }},
        {"a contact's picture", [] { return new ContactCell(320); }},
        {"the pick-up header's picture", [] { return HeaderCell::discoveryCellWithTableView(nullptr); }},
        {"a pick-up row's picture", [] {
             // PickUpRowTop::build fills a row it is given, so a plain view serves as the row. Its
             // 320 by 65 frame is not empty, so the loop leaves that size alone.
             auto *row = new platform::View(QRectF(0, 0, 320, 65));
             PickUpRowTop::build(row, 320, nullptr);
             return row;
         }},
        {"a chat message's avatar", [] { return new QVBubbleMessageCell(0, 0, 0, 0, false, QStringLiteral("m")); }},
    };
    // Solid red stands out against the white laid behind the picture later, so even one stray
    // pixel past the border can be told apart.
    QImage redPicture(32, 32, QImage::Format_RGB32);
    redPicture.fill(Qt::red);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<platform::View> cell(c.make());
        ASSERT_NE(cell, nullptr);
        // A row gets its size from its table; on its own it takes a row's.
        if (cell->frame().isEmpty())
            cell->setFrame(QRectF(0, 0, 320, 80));
        cell->layoutIfNeeded();
        QList<platform::ImageView *> pictures;
        // The search covers the whole tree below the cell. Exactly one view must match: with none
        // there is nothing to test, and with two the check would cover just the first.
        for (platform::ImageView *view : cell->findChildren<platform::ImageView *>()) {
            if (view->clipsToBounds() && view->cornerRadius() > 0 && view->borderWidth() > 0)
                pictures << view;
        }
        ASSERT_EQ(pictures.size(), 1);
        platform::ImageView *picture = pictures.first();
        picture->setImage(platform::Image(redPicture));
        // These shots are taken while the rest of the row is still visible. The pointer difference
        // is the case's index, so the ten cases are numbered 0 to 9.
        for (qreal scale : {1.0, 2.0})
            platform::Screenshot::saveIfRequested(cell->snapshot(scale),
                                                  QStringLiteral("rounded-picture-%1-%2x").arg(&c - cases).arg(scale));
        // Only the picture over plain white: nothing else of the row in the way.
        platform::View *holder = picture->superview();
        for (platform::View *other : holder->subviews())
            other->setHidden(other != picture);
        holder->setBackgroundColor(Qt::white);
        for (qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            const QImage shot = holder->snapshot(scale);
            // The frame is in points and the shot in pixels: at 2x a 40 by 40 frame at (10, 10)
            // must fit as 80 by 80 at (20, 20). A smaller holder would cut the edge off and leave
            // corners unchecked.
            ASSERT_TRUE(QRectF(shot.rect()).contains(QRectF(picture->frame().topLeft() * scale, picture->frame().size() * scale)))
                << "holder " << holder->width() << "x" << holder->height();
            const testsupport::RoundedEdgeFaults faults = testsupport::roundedEdgeFaults(
                shot, scale, picture->frame(), picture->cornerRadius(), picture->borderWidth(), picture->borderColor());
            EXPECT_EQ(faults.slivers, 0);
            EXPECT_EQ(faults.missingBorder, 0);
        }
    }
}
