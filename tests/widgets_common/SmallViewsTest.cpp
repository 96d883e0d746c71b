/*
 * Checks a set of small views and helpers one by one: tappable images and labels, footer and grid
 * cells, a box blur, a circle style, text measuring and hiding the tab bar. Only the tap and tab
 * bar tests need a window and use the window fixture; the others build their object on the stack
 * and read its properties. The blur tests build on one another: first the box size for a level,
 * then the averaging by hand-worked numbers, then stored formats, scale and orientation.
 */
#include "widgets/CalculateTextRect.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"
#include "widgets/HeadGridViewCell.h"
#include "widgets/TabBarControllerKit.h"
#include "widgets/Tool.h"
#include "widgets/UniversalFooterCell.h"
#include "widgets/UniversalFooterTwoCell.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// TEST_F names the suite after the fixture, so the aliases further down give one class two suite
// names.
class ShownWindow : public testsupport::WindowTest {};

// Builds an opaque grey picture from levels given row by row. The height is the count divided by
// the width, so the count has to be a multiple of width; six levels at width 3 give 3 by 2.
QImage grey(const QList<int> &levels, int width)
{
    QImage image(width, int(levels.size()) / width, QImage::Format_RGB32);
    for (int i = 0; i < levels.size(); ++i)
        image.setPixel(i % width, i / width, qRgb(levels[i], levels[i], levels[i]));
    return image;
}

} // namespace

using TapCarryingViews = ShownWindow;

TEST_F(TapCarryingViews, ImageViewsAndLabelsTakeTapsAndCarryTheirRow)
{
    auto *image = new CustomImageView(QRectF(10, 10, 100, 100));
    auto *label = new CustomLabel(QRectF(10, 150, 100, 30));
    image->setIndexPath(IndexPath::forRow(3, 1));
    image->setPkID(QStringLiteral("p-42"));
    label->setIndexPath(IndexPath::forRow(7, 0));
    QList<IndexPath> tapped;
    // The casts give both pointers the type View *, which a braced list in a loop needs.
    for (View *view : {static_cast<View *>(image), static_cast<View *>(label)}) {
        window->addSubview(view);
        // Each closure keeps its own copy of view, while tapped is shared by reference, so the
        // list also proves the order of the two taps.
        view->addGestureRecognizer(new TapGestureRecognizer([&tapped, view](GestureRecognizer *g) {
            // The closure may hear of other states too; only Recognized counts as a tap.
            if (g->state() != GestureRecognizer::Recognized)
                return;
            if (auto *i = qobject_cast<CustomImageView *>(view))
                tapped << i->indexPath();
            else
                tapped << static_cast<CustomLabel *>(view)->indexPath();
        }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return view; }));
    }
    EXPECT_EQ(tapped, (QList<IndexPath>{IndexPath::forRow(3, 1), IndexPath::forRow(7, 0)}));
    EXPECT_EQ(image->pkID(), QStringLiteral("p-42"));
}

TEST(FooterRows, ButtonsStandInARowOnTheCellItselfWithOnlyTheReplyPicture)
{
    UniversalFooterCell four(TableViewCell::Style::Default, QStringLiteral("UniversalFooterCell"));
    UniversalFooterTwoCell three;
    struct Case {
        QList<CustomButton *> buttons;
        TableViewCell *cell;
    } cases[] = {
        {{four.commentButton(), four.replyButton(), four.shareButton(), four.praiseButton()}, &four},
        {{three.commentButton(), three.replyButton(), three.shareButton()}, &three},
    };
    // Buttons are 55 wide with a gap of 10, so each starts 65 after the one before: 60, 125, 190,
    // 255. The three-button cell uses the first three places.
    const qreal xs[] = {60, 125, 190, 255};
    for (const Case &c : cases) {
        for (int i = 0; i < c.buttons.size(); ++i) {
            CustomButton *b = c.buttons[i];
            EXPECT_EQ(b->frame(), QRectF(xs[i], 5, 55, 25)) << i;
            EXPECT_EQ(b->superview(), c.cell);
            EXPECT_EQ(b->backgroundColor().alpha(), 0);
            // Index 1 is the reply button in both lists, and it is the only one whose background
            // picture may be set.
            EXPECT_EQ(b->backgroundImage().isNull(), i != 1) << i;
        }
    }
    EXPECT_EQ(four.reuseIdentifier(), QStringLiteral("UniversalFooterCell"));
}

TEST(HeadGridCell, IsAlwaysEightyByNinetyAndTakesTouchesItself)
{
    // An empty, a shifted and a fitting frame all end as 80 by 90 at the origin, so the caller has
    // to position the cell after making it.
    for (const QRectF &asked : {QRectF(), QRectF(30, 40, 200, 10), QRectF(0, 0, 80, 90)}) {
        HeadGridViewCell cell(asked);
        EXPECT_EQ(cell.frame(), QRectF(0, 0, 80, 90));
    }
    HeadGridViewCell cell;
    EXPECT_EQ(cell.headImage()->frame(), QRectF(12, 10, 60, 60));
    // Half of the 60 point side makes the picture round, and clipping is needed for the corners to
    // be cut.
    EXPECT_EQ(cell.headImage()->cornerRadius(), 30);
    EXPECT_TRUE(cell.headImage()->clipsToBounds());
    EXPECT_EQ(cell.headImage()->borderWidth(), 2);
    EXPECT_EQ(cell.headImage()->borderColor(), QColor(237, 255, 222));
    EXPECT_EQ(cell.confirmButtonImage()->frame(), QRectF(52, 48, 22, 22));
    EXPECT_TRUE(cell.confirmButtonImage()->image().isNull());
    EXPECT_EQ(cell.userNameLabel()->frame(), QRectF(0, 74, 80, 16));
    EXPECT_EQ(cell.userNameLabel()->font().bold(), true);
    // textAlignment() may carry vertical flags as well, so these are masked off before comparing.
    EXPECT_EQ(cell.userNameLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // With touches off on its parts, a touch on the picture or the name reaches the cell.
    for (View *part : {static_cast<View *>(cell.headImage()), static_cast<View *>(cell.confirmButtonImage()),
                       static_cast<View *>(cell.userNameLabel())})
        EXPECT_FALSE(part->userInteractionEnabled());
}

TEST(BoxBlur, TheLevelGivesAnOddBoxAndOutOfRangeLevelsCountAsHalf)
{
    // The sizes follow the level times 100, cut to a whole number, plus one if that is even: 0.02
    // gives 2 and so 3, 0.25 gives 25, 0.999 gives 99, and 1 gives 101. An odd box has a middle
    // pixel. Levels below 0 or above 1 count as 0.5, so 1.0001 gives 51 and not 101.
    const std::pair<double, int> cases[] = {{0, 1}, {0.02, 3}, {0.25, 25}, {0.5, 51}, {0.999, 99},
                                            {1, 101}, {-1, 51}, {2, 51}, {1.0001, 51}};
    for (const auto &[level, box] : cases)
        EXPECT_EQ(Tool::boxSizeForLevel(level), box) << level;

    // The factors make neighbouring pixels differ strongly, so a blur is bound to change the
    // picture, and the remainders keep the channels within 0 to 255.
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    const Image source(photo);
    const QImage half = Tool::blurryImage(source, 0.5).bitmap();
    EXPECT_EQ(Tool::blurryImage(source, -1).bitmap(), half);
    EXPECT_EQ(Tool::blurryImage(source, 2).bitmap(), half);
    EXPECT_NE(half, photo);
    // Level 0 means a box of one pixel, whose mean is the pixel itself.
    EXPECT_EQ(Tool::blurryImage(source, 0).bitmap(), photo);
}

TEST(BoxBlur, AveragesTheBoxWithEdgesExtended)
{
    // Box 3 over one row: each pixel is the mean of itself and its neighbours, the edges
    // repeating the border pixel.
    const QImage row = grey({0, 255, 0, 0, 90}, 5);
    const QImage blurred = Tool::blurryImage(Image(row), 0.02).bitmap();
    // Left to right: (0 + 0 + 255) / 3 = 85, (0 + 255 + 0) / 3 = 85, (255 + 0 + 0) / 3 = 85, (0 +
    // 0 + 90) / 3 = 30 and (0 + 90 + 90) / 3 = 60. The first and last sums count the border pixel
    // twice.
    const int expected[] = {85, 85, 85, 30, 60};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(qRed(blurred.pixel(x, 0)), expected[x]) << x;

    // A uniform picture stays as it is, whatever the box, even one wider than the picture.
    const QImage flat = grey(QList<int>(6, 120), 3);
    // Level 1 gives a box of 101 on a picture of 3 by 2, so nearly everything averaged is repeated
    // border.
    EXPECT_EQ(Tool::blurryImage(Image(flat), 1).bitmap().pixel(2, 1), qRgb(120, 120, 120));
}

TEST(BoxBlur, TakesAnyStoredFormatAndKeepsHowThePictureIsShown)
{
    QImage photo(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            photo.setPixel(x, y, qRgb(x * 12, y * 25, 200));
    const QImage expected = Tool::blurryImage(Image(photo), 0.1).bitmap();
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_RGBA8888,
                                  QImage::Format_RGB16, QImage::Format_Grayscale8}) {
        const QImage stored = photo.convertToFormat(format);
        const QImage blurred = Tool::blurryImage(Image(stored), 0.1).bitmap();
        ASSERT_EQ(blurred.size(), photo.size()) << format;
        // The reference starts from the stored picture and not from photo, because RGB16 and
        // Grayscale8 lose colour when converted and would differ from photo before the blur.
        const QImage reference = Tool::blurryImage(Image(stored.convertToFormat(QImage::Format_RGB32)), 0.1).bitmap();
        EXPECT_EQ(blurred, reference) << format;
    }
    EXPECT_FALSE(expected.hasAlphaChannel());
    // Scale and orientation say how the pixels are shown; the blur makes a new bitmap, so both
    // have to be carried over to it.
    const Image sideways(photo, 2.0, Image::Orientation::Right);
    const Image blurred = Tool::blurryImage(sideways, 0.1);
    EXPECT_EQ(blurred.scale(), 2.0);
    EXPECT_EQ(blurred.orientation(), Image::Orientation::Right);
    EXPECT_TRUE(Tool::blurryImage(Image(), 0.5).isNull());
}

TEST(ToolCircle, StylesTheViewAsACircleOfOneHundredAndEightyPoints)
{
    ImageView view(QRectF(0, 0, 180, 180));
    Tool::ImageHandleWithImageView(&view, QStringLiteral("back_bth.png"));
    EXPECT_FALSE(view.image().isNull());
    // A radius of 90 is half of 180, so only a view of that size becomes a circle.
    EXPECT_EQ(view.cornerRadius(), 90);
    EXPECT_EQ(view.borderWidth(), 10);
    EXPECT_EQ(view.borderColor(), QColor(Qt::black));
    EXPECT_TRUE(view.clipsToBounds());
}

TEST(TextRect, WrapsWithinTheMaximumWidth)
{
    CalculateTextRect measure;
    const QFont font = Font::system(15);
    const QString text = QStringLiteral("今天下午三点在操场举行亲子运动会，请家长们准时参加并带好水杯。");
    // The limit of 10000 is far wider than the text, so this measures it on one line and serves as
    // the yardstick for the wrapped height.
    const QSizeF oneLine = measure.calculateSizeWithStr(text, font, QSizeF(10000, 10000));
    const QSizeF wrapped = measure.calculateSizeWithStr(text, font, QSizeF(200, 10000));
    EXPECT_LE(wrapped.width(), 200);
    EXPECT_GT(wrapped.height(), oneLine.height() * 2);
    // Makes sure that the text really is wider than 200; otherwise the wrapping checks would say
    // nothing.
    EXPECT_GT(oneLine.width(), 200);
}

using HideTabBar = ShownWindow;

TEST_F(HideTabBar, SlidesTheBarOutAndStretchesTheScreenArea)
{
    auto *tabs = new TabBarController();
    tabs->setViewControllers({new ViewController(), new ViewController()});
    window->setRootViewController(tabs);
    // The first subview of the tab controller's view is the area that holds the chosen screen, and
    // it is the one that grows and shrinks with the bar.
    View *content = tabs->view()->subviews().first();
    TabBar *bar = tabs->tabBar();
    ASSERT_FALSE(TabBarControllerKit::isTabBarHidden(tabs));
    EXPECT_EQ(bar->frame().y(), 568 - 49);

    // At normal speed the slide takes time, so it can be seen in runningCount() right after the
    // call.
    Animation::setSpeedFactor(1);
    TabBarControllerKit::setTabBarHidden(tabs, true, false);
    EXPECT_GT(Animation::runningCount(), 0); // it slides even when asked not to animate
    EXPECT_EQ(bar->frame().y(), 568);        // the model value lands at once
    ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
    EXPECT_TRUE(TabBarControllerKit::isTabBarHidden(tabs));
    EXPECT_EQ(bar->frame().y(), 568);
    EXPECT_EQ(content->frame(), QRectF(0, 0, 320, 568));

    // Asking for the state it is in puts the stretched area back.
    content->setFrame(QRectF(0, 0, 320, 100));
    TabBarControllerKit::setTabBarHidden(tabs, true);
    EXPECT_EQ(content->frame(), QRectF(0, 0, 320, 568));

    TabBarControllerKit::setTabBarHidden(tabs, false, true);
    ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
    EXPECT_FALSE(TabBarControllerKit::isTabBarHidden(tabs));
    EXPECT_EQ(bar->frame().y(), 568 - 49);
    // With the bar back, its 49 points are taken from the area again, leaving 519 of 568.
    EXPECT_EQ(content->frame().height(), 568 - 49);
}
