/*
 * Checks the view, colour, button, label and image helpers on real platform objects. Frame edits
 * and crops run from tables, where each row starts from a fresh object and has its own expected
 * outcome. Only the tap test needs a visible window and a running event loop; the others call a
 * helper and inspect the result at once. The crop test draws its own banded pictures, so that
 * single pixels tell which part of the source was kept.
 */
#include "core/foundation/ButtonKit.h"
#include "core/foundation/CustomUIKit.h"
#include "core/foundation/ImageKit.h"
#include "core/foundation/LabelKit.h"
#include "core/foundation/ViewKit.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

namespace {

using platform::View;

struct FrameCase {
    const char *label;
    std::function<void(View *)> edit;
    QRectF expected;
};

TEST(ViewKit, FrameEditsChangeOnlyTheirMember)
{
    // The last row passes 10 then 20 and expects width 20 and height 10: the overload with two
    // numbers takes the height first, unlike QSizeF.
    const FrameCase cases[] = {
        {"left", [](View *v) { ViewKit::setFrameLeft(v, 5); }, QRectF(5, 2, 30, 40)},
        {"top", [](View *v) { ViewKit::setFrameTop(v, 6); }, QRectF(1, 6, 30, 40)},
        {"width", [](View *v) { ViewKit::setFrameWidth(v, 7); }, QRectF(1, 2, 7, 40)},
        {"height", [](View *v) { ViewKit::setFrameHeight(v, 8); }, QRectF(1, 2, 30, 8)},
        {"origin", [](View *v) { ViewKit::setFrameOrigin(v, 9, 10); }, QRectF(9, 10, 30, 40)},
        {"size", [](View *v) { ViewKit::setFrameSize(v, QSizeF(11, 12)); }, QRectF(1, 2, 11, 12)},
        {"height then width", [](View *v) { ViewKit::setFrameSize(v, 10.0, 20.0); }, QRectF(1, 2, 20, 10)},
    };
    for (const auto &c : cases) {
        View view(QRectF(1, 2, 30, 40));
        c.edit(&view);
        EXPECT_EQ(view.frame(), c.expected) << c.label;
    }
}

TEST(ViewKit, FillSuperViewAndRounding)
{
    View parent(QRectF(10, 20, 200, 100));
    auto *child = new View(QRectF(5, 5, 10, 10));
    parent.addSubview(child);
    ViewKit::fillSuperView(child);
    // The child gets the parent's size at origin 0, 0, in the parent's own coordinates; copying
    // the parent's frame would shift it by 10, 20.
    EXPECT_EQ(child->frame(), QRectF(0, 0, 200, 100));

    View alone(QRectF(5, 5, 10, 10));
    // With no superview there is nothing to fill, and the frame must stay as it was.
    ViewKit::fillSuperView(&alone);
    EXPECT_EQ(alone.frame(), QRectF(5, 5, 10, 10));

    ViewKit::roundedViewWithRadius(&alone, 4);
    EXPECT_TRUE(alone.clipsToBounds());
    EXPECT_DOUBLE_EQ(alone.cornerRadius(), 4);
    ViewKit::borderRed(&alone);
    EXPECT_EQ(alone.borderColor(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(alone.borderWidth(), 1);
}

TEST(ViewKit, TapActionRunsOnATap)
{
    platform::Window window;
    window.makeKeyAndVisible();
    auto *target = new View(QRectF(50, 100, 80, 60));
    // Touches are turned off first, so the later check proves that setting a tap action turns them
    // on.
    target->setUserInteractionEnabled(false);
    window.addSubview(target);
    int taps = 0;
    ViewKit::setTapActionWithTarget(target, [&] { ++taps; });
    EXPECT_TRUE(target->userInteractionEnabled());
    EXPECT_TRUE(testsupport::tapWhenStill([&] { return target; }));
    // Gives the event loop time to deliver the tap, and a second call if the action were wired
    // twice, before the count is read.
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(taps, 1);
}

TEST(ViewKit, SnapshotIsOpaqueAtScreenScale)
{
    View view(QRectF(0, 0, 20, 10));
    // The background is half transparent, so the alpha of 255 expected below cannot come from the
    // view's colour; the snapshot itself has to be opaque.
    view.setBackgroundColor(QColor(0, 0, 255, 128));
    const platform::Image image = ViewKit::toImage(&view);
    EXPECT_EQ(image.size(), QSizeF(20, 10));
    EXPECT_EQ(image.bitmap().size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(image.bitmap().pixel(5, 5)), 255);
}

TEST(CustomUIKit, ColoursAndTextAttributes)
{
    // The colour channels run from 0 to 255 while alpha is already between 0 and 1; the last two
    // values are the shadow offsets.
    const tagCommonColorData orange{255, 128, 0, 0.5f, 0, 0};
    EXPECT_EQ(CustomUIKit::colorWithDef(&orange), QColor::fromRgbF(1.0f, 128 / 255.0f, 0, 0.5f));
    EXPECT_FALSE(CustomUIKit::colorWithDef(nullptr).isValid());

    const QFont font(QStringLiteral("WenQuanYi Micro Hei"), 15);
    const tagCommonColorData shadow{0, 0, 0, 1, 0, 1};
    const tagCommonColorData shadowBoth{0, 0, 0, 1, 1, 1};
    const QVariantMap noShadow = CustomUIKit::textAttributesWithFont(&font, &orange, &shadow);
    EXPECT_EQ(noShadow.value(CustomUIKit::NSFontAttributeName).value<QFont>(), font);
    EXPECT_TRUE(noShadow.contains(CustomUIKit::NSForegroundColorAttributeName));
    EXPECT_FALSE(noShadow.contains(CustomUIKit::NSShadowAttributeName)) << "one offset of 0 gives no shadow";
    // A null font and a null colour leave their keys out altogether, so the map holds the shadow
    // alone.
    const QVariantMap withShadow = CustomUIKit::textAttributesWithFont(nullptr, nullptr, &shadowBoth);
    EXPECT_EQ(withShadow.keys(), QStringList{CustomUIKit::NSShadowAttributeName});
    EXPECT_EQ(withShadow.value(CustomUIKit::NSShadowAttributeName).toMap().value(CustomUIKit::ShadowOffsetKey).toPointF(),
              QPointF(1, 1));
}

TEST(ButtonAndLabelKits, TitlesAndColours)
{
    platform::Button button;
    ButtonKit::setTitleForAllState(&button, QStringLiteral("确定"));
    for (int state : {int(platform::Control::Normal), int(platform::Control::Highlighted),
                      int(platform::Control::Selected), int(platform::Control::Disabled)})
        EXPECT_EQ(button.title(state), QStringLiteral("确定")) << state;

    ButtonKit::setTitleColorWithDef(&button, nullptr, platform::Control::Highlighted);
    // A null definition reads back as a valid, fully transparent black, unlike colorWithDef, which
    // answers an invalid colour.
    EXPECT_EQ(button.titleColor(platform::Control::Highlighted), QColor(0, 0, 0, 0));

    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    const platform::Image red(pixels);
    ButtonKit::setBgImg(&button, red, platform::Image(), red);
    EXPECT_FALSE(button.backgroundImage(platform::Control::Normal).isNull());
    EXPECT_FALSE(button.backgroundImage(platform::Control::Selected).isNull());

    platform::Label label;
    const tagCommonColorData blue{0, 0, 255, 1, 0, 0};
    LabelKit::setColorWithDef(&label, &blue);
    EXPECT_EQ(label.textColor(), QColor(Qt::blue));
}

// Three bands across the cropped side; a centred crop sees only the middle one.
QImage banded(int width, int height, bool vertical, int edge)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int pos = vertical ? y : x;
            const int length = vertical ? height : width;
            // With length 400 and edge 50, positions 0 to 49 are red, 50 to 349 green and 350 to
            // 399 blue.
            image.setPixel(x, y, pos < edge ? qRgb(255, 0, 0) : pos >= length - edge ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
        }
    }
    return image;
}

struct CaptureCase {
    const char *label;
    QImage source;
    QSizeF target;
};

TEST(ImageKit, CaptureCropsTheCentreAndScales)
{
    // The edges are sized to the crop. 400 x 300 cut to a square keeps 300 columns, 50 to 349; 300
    // x 400 cut to 2:1 keeps 150 rows, 125 to 274. Each is exactly the green band, so a crop off
    // the centre takes in red or blue.
    const CaptureCase cases[] = {
        {"wide to square", banded(400, 300, false, 50), QSizeF(100, 100)},
        {"tall to wide", banded(300, 400, true, 125), QSizeF(200, 100)},
    };
    for (const auto &c : cases) {
        const platform::Image thumb = ImageKit::captureWithSize(platform::Image(c.source, 2.0), c.target);
        // The target size is met in pixels at scale 1, although the source has scale 2. A wrong
        // size ends the test here, because the corner positions below depend on it.
        ASSERT_EQ(thumb.bitmap().size(), c.target.toSize()) << c.label;
        EXPECT_DOUBLE_EQ(thumb.scale(), 1.0) << c.label;
        const QImage &b = thumb.bitmap();
        for (const QPoint p : {QPoint(0, 0), QPoint(b.width() - 1, b.height() - 1), QPoint(b.width() / 2, b.height() / 2)})
            EXPECT_EQ(QColor(b.pixel(p)), QColor(0, 255, 0)) << c.label << " at " << p.x() << "," << p.y();
    }

    const platform::Image scaled = ImageKit::imageScaleToSize(platform::Image(banded(40, 10, false, 1)), QSizeF(7, 9));
    EXPECT_EQ(scaled.bitmap().size(), QSize(7, 9));
}

} // namespace
