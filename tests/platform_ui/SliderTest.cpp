/*
 * Drives a slider with simulated touches and an image view with short frames, and checks what they
 * report and draw. The slider fixture turns a fraction of the thumb's travel into a screen point,
 * and a listener gathers each value the slider announces, so a drag can be checked against both
 * the final value and the reports. The image view test builds its own view without a window.
 */
#include "support/TestSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>();
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
        slider = new Slider(QRectF(60, 300, 190, 44));
        window->addSubview(slider);
        slider->addTarget(Control::Event::ValueChanged, [this](Control *) { values << slider->value(); });
        testsupport::spin();
    }
    void TearDown() override
    {
        window.reset();
        testsupport::spin();
    }
    // Screen point at `fraction` of the thumb's travel.
    QPointF at(double fraction) const
    {
        const qreal half = 14;  // the default thumb is 28 points wide
        // The thumb's centre travels 190 - 28 = 162 points, from x = 14 to x = 176, so 0.75 gives
        // 14 + 121.5 = 135.5. A fraction of 1.5 gives 257, past the slider's right end.
        return slider->convertPointToView(QPointF(half + (190 - 2 * half) * fraction, 22), nullptr);
    }

    std::unique_ptr<Window> window;
    Slider *slider = nullptr;
    QList<float> values;
};

} // namespace

TEST_F(SliderTest, DraggingMovesTheValueAndReportsItAsItGoesOrOnceWhenNotContinuous)
{
    for (const bool continuous : {true, false}) {
        SCOPED_TRACE(continuous);
        values.clear();
        // Back to the start, or the second pass would begin near 0.75, where the first drag left
        // the thumb.
        slider->setValue(0);
        slider->setContinuous(continuous);
        TouchSimulator::drag(at(0.1), at(0.75), 100, 5);
        // Touches land on whole pixels: a few points either way.
        EXPECT_NEAR(slider->value(), 0.75, 0.025);
        ASSERT_FALSE(values.isEmpty());
        // The list is known not to be empty here, so a false comparison means exactly one report.
        EXPECT_EQ(values.size() > 1, continuous);
        EXPECT_EQ(values.last(), slider->value());
        EXPECT_NEAR(slider->thumbCenter().x(), 14 + 162 * slider->value(), 0.01);
    }
    // Past the ends the value stays in its range; setting it sends nothing.
    slider->setContinuous(true);
    TouchSimulator::drag(at(0.5), at(1.5), 100, 5);
    EXPECT_EQ(slider->value(), 1.0f);
    values.clear();
    slider->setValue(-3);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(values.isEmpty());
}

TEST(ImageViewAnimation, CyclesItsImagesOnlyWhileAnimating)
{
    ImageView view(QRectF(0, 0, 20, 20));
    QImage red(4, 4, QImage::Format_ARGB32), green(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    green.fill(Qt::green);
    view.startAnimating();
    EXPECT_FALSE(view.isAnimating());  // nothing to show
    view.setAnimationImages({Image(red), Image(green)});
    view.setAnimationDuration(0.02);
    view.startAnimating();
    EXPECT_TRUE(view.isAnimating());
    // The frames take turns: both colours appear in the view.
    bool sawRed = false, sawGreen = false;
    // One grab shows one moment, so the two flags keep what earlier grabs saw until both are set.
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QRgb pixel = view.grab().toImage().pixel(10, 10);
        sawRed = sawRed || qRed(pixel) > 200;
        sawGreen = sawGreen || qGreen(pixel) > 200;
        return sawRed && sawGreen;
    }));
    view.stopAnimating();
    EXPECT_FALSE(view.isAnimating());
    view.setAnimationImages({});
    EXPECT_TRUE(view.animationImages().isEmpty());
}
