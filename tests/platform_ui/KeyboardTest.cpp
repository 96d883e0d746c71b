#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

TEST(Keyboard, ShowsWhileAnInputIsFirstResponderAndPostsFramesAndTiming)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto *name = new TextField(QRectF(20, 100, 280, 40));
    auto *phone = new TextField(QRectF(20, 160, 280, 40));
    window->addSubview(name);
    window->addSubview(phone);

    QObject observer;
    QList<Notification> posted;
    for (const QString &n : {Keyboard::WillShowNotification, Keyboard::DidShowNotification,
                             Keyboard::WillHideNotification, Keyboard::DidHideNotification})
        NotificationCenter::defaultCenter().addObserver(&observer, n, [&](const Notification &note) { posted << note; });

    TouchSimulator::tap(name);
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted[0].name, Keyboard::WillShowNotification);
    EXPECT_EQ(posted[1].name, Keyboard::DidShowNotification);
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::FrameBeginKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::FrameEndKey).toRectF(), QRectF(0, 352, 320, 216));
    EXPECT_DOUBLE_EQ(posted[0].userInfo.value(Keyboard::AnimationDurationKey).toDouble(), 0.25);
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::AnimationCurveKey).toInt(), 7);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().firstResponder(), name);

    // Moving to the next field keeps the keyboard up: no hide, no second show.
    TouchSimulator::tap(phone);
    testsupport::spin(std::chrono::milliseconds(350));
    EXPECT_EQ(posted.size(), 2);
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_EQ(Keyboard::shared().firstResponder(), phone);

    window->endEditing();
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 4; }));
    EXPECT_EQ(posted[2].name, Keyboard::WillHideNotification);
    EXPECT_EQ(posted[3].name, Keyboard::DidHideNotification);
    EXPECT_EQ(posted[2].userInfo.value(Keyboard::FrameEndKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
}

TEST(Keyboard, GoesDownWhenTheInputHoldingItIsDestroyed)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    const std::function<View *()> inputs[] = {
        [] { return new TextField(QRectF(20, 100, 280, 40)); },
        [] { return new TextView(QRectF(20, 100, 280, 120)); },
    };
    for (const auto &make : inputs) {
        View *input = make();
        window->addSubview(input);
        ASSERT_TRUE(dynamic_cast<TextInput *>(input)->becomeFirstResponder());
        ASSERT_TRUE(Keyboard::shared().isVisible()) << input->metaObject()->className();
        delete input;
        ASSERT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }))
            << input->metaObject()->className();
        EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    }
}
