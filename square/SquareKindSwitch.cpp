/*
 * Builds the audio / video switches and the search / history bar item that screens place above
 * their lists, and restyles the switches when the kind changes. Nothing is kept between calls
 * except the constant age-group table: buttons are found again by tag or among the bar's subviews,
 * so a caller needs only the view it was given. make() returns its buttons without pictures or
 * title colours, so style() has to follow it and run again on each change of kind. makeKindStrip()
 * returns a strip that already has a selection, which selectInBar() moves later.
 */
#include "square/SquareKindSwitch.h"

#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <QPointer>

const QList<SquareAgeGroup> &SquareKindSwitch::ageGroups()
{
    // Built on the first call and kept until the program ends, so a caller may hold on to the
    // returned reference.
    static const QList<SquareAgeGroup> groups{{QStringLiteral("1-3岁"), QStringLiteral("G02")},
                                              {QStringLiteral("3-4岁"), QStringLiteral("G03")},
                                              {QStringLiteral("4-5岁"), QStringLiteral("G16")},
                                              {QStringLiteral("5-6岁"), QStringLiteral("G17")}};
    return groups;
}

platform::ImageView *SquareKindSwitch::make(const std::function<void(platform::Control *)> &action)
{
    auto *frame = new platform::ImageView(QRectF(0, 0, 130, 30), platform::Image::named(QStringLiteral("frame.png")));
    frame->setUserInteractionEnabled(true);
    const struct {
        QRectF rect;
        int tag;
        const char *title;
    } kinds[] = {{QRectF(1, 1, 64, 28), kAudioButtonTag, "音频"}, {QRectF(65, 1, 64, 28), kVideoButtonTag, "视频"}};
    // The two 64-wide buttons cover x 1 to 65 and 65 to 129, which leaves a 1 pt border of the 130
    // by 30 frame visible around them. Both get the same action, so the receiver has to tell them
    // apart by the sender's tag.
    for (const auto &kind : kinds) {
        auto *button = new platform::Button(kind.rect);
        button->setTag(kind.tag);
        button->setTitle(QString::fromUtf8(kind.title));
        button->setTitleFont(platform::Font::system(15));
        button->addTarget(platform::Control::Event::TouchUpInside, action);
        frame->addSubview(button);
    }
    return frame;
}

void SquareKindSwitch::style(platform::View *kindSwitch, bool isVedio)
{
    if (!kindSwitch)
        return;
    const QColor green = platform::Color::rgb(98, 203, 43);
    // A view without this tag, or one that is not a button, gives null here and is skipped, so
    // passing some other title view changes nothing. For video, audio gets "bottom_01.png" with a
    // white title and video gets "bottom_04.png" with a green one.
    if (auto *audio = qobject_cast<platform::Button *>(kindSwitch->viewWithTag(kAudioButtonTag))) {
        audio->setBackgroundImage(platform::Image::named(isVedio ? QStringLiteral("bottom_01.png") : QStringLiteral("bottom_02.png")));
        audio->setTitleColor(isVedio ? QColor(Qt::white) : green);
    }
    if (auto *video = qobject_cast<platform::Button *>(kindSwitch->viewWithTag(kVideoButtonTag))) {
        video->setBackgroundImage(platform::Image::named(isVedio ? QStringLiteral("bottom_04.png") : QStringLiteral("bottom_03.png")));
        video->setTitleColor(isVedio ? green : QColor(Qt::white));
    }
}

platform::BarButtonItem *SquareKindSwitch::searchAndHistoryItem(std::function<void()> search, std::function<void()> history)
{
    auto *buttons = new platform::View(QRectF(0, 0, 65, 44));
    buttons->setBackgroundColor(platform::Color::clear());
    const struct {
        qreal x;
        const char *image;
        std::function<void()> action;
    } entries[] = {{5, "mvideosearch", std::move(search)}, {34, "mvideohistory", std::move(history)}};
    for (const auto &entry : entries) {
        auto *button = new platform::Button(QRectF(entry.x, 10, 30, 30));
        const QString image = QString::fromUtf8(entry.image);
        button->setBackgroundImage(platform::Image::named(image), platform::Button::Normal);
        button->setBackgroundImage(platform::Image::named(image + QStringLiteral("_click")), platform::Button::Highlighted);
        // The action is copied into the handler because the local array is gone by the time a
        // button is tapped. Both callbacks must be set, since calling an empty std::function
        // throws.
        button->addTarget(platform::Control::Event::TouchUpInside, [action = entry.action](platform::Control *) { action(); });
        buttons->addSubview(button);
    }
    return new platform::BarButtonItem(buttons);
}

platform::ImageView *SquareKindSwitch::makeKindStrip(qreal y, const std::function<void(platform::Control *)> &action)
{
    const qreal width = platform::Screen::main().bounds().width();
    auto *strip = new platform::ImageView(QRectF(0, y, width, 44));
    strip->setUserInteractionEnabled(true);
    strip->setBackgroundColor(Qt::white);
    // A quarter of the width left after a 10 pt margin on each side. On a 320 wide screen a is 75,
    // so the buttons start at 85 and 160 and the slider starts at 85, under the first.
    const qreal a = (width - 20) / 4;
    const struct {
        int tag;
        const char *title;
    } kinds[] = {{kStripAudioTag, "音频"}, {kStripVideoTag, "视频"}};
    for (int i = 0; i < 2; ++i) {
        auto *button = new platform::Button(QRectF(10 + a * (i + 1), 0, a, 44));
        button->setTag(kinds[i].tag);
        button->setTitle(QString::fromUtf8(kinds[i].title));
        button->setTitleFont(platform::Font::boldSystem(16));
        button->setTitleColor(platform::Color::gray(), platform::Button::Normal);
        button->setTitleColor(platform::Color::rgb(70, 163, 16), platform::Button::Selected);
        button->setSelected(i == 0);
        button->addTarget(platform::Control::Event::TouchUpInside, action);
        strip->addSubview(button);
    }
    auto *slider = new platform::ImageView(QRectF(10 + a, 42, a, 2), platform::Image::named(QStringLiteral("line_sel.png")));
    slider->setTag(kStripSliderTag);
    strip->addSubview(slider);
    return strip;
}

void SquareKindSwitch::selectInBar(platform::View *bar, platform::Control *tapped, platform::View *slider)
{
    if (!bar || !tapped)
        return;
    // The cast skips children that are not buttons, such as the slider. If the tapped control is
    // not a child of the bar, no button stays selected.
    for (platform::View *child : bar->subviews()) {
        if (auto *button = qobject_cast<platform::Button *>(child))
            button->setSelected(button == tapped);
    }
    if (!slider)
        return;
    // The target frame is copied now and the slider is held weakly, so the animation block depends
    // on neither view still existing. The slider is centred: a 35 wide one under a button at 160
    // that is 75 wide moves to 160 + 20 = 180.
    const QRectF under = tapped->frame();
    const QPointer<platform::View> moving(slider);
    platform::Animation::animate(0.2, [moving, under] {
        if (moving) {
            QRectF frame = moving->frame();
            frame.moveLeft(under.x() + (under.width() - frame.width()) / 2);
            moving->setFrame(frame);
        }
    });
}
