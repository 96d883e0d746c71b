#pragma once

// What the square's age-group screens share above their lists: the age groups in their bar
// order, and the audio / video switch of the title view ("音频" tag 201, "视频" tag 202 on
// "frame.png"), styled for the kind shown.
//
//   navigationItem()->setTitleView(SquareKindSwitch::make([this](platform::Control *b) { ... }));
//   SquareKindSwitch::style(navigationItem()->titleView(), isVedio);

#include <QString>

#include <functional>

namespace platform {
class BarButtonItem;
class Control;
class ImageView;
class View;
}

struct SquareAgeGroup {
    QString name;
    QString gradeId; // sent as "GradeId"
};

class SquareKindSwitch {
public:
    static constexpr int kAudioButtonTag = 201;
    static constexpr int kVideoButtonTag = 202;

    static const QList<SquareAgeGroup> &ageGroups();
    static platform::ImageView *make(const std::function<void(platform::Control *)> &action);
    // The selected kind takes the green title on its own side's picture.
    static void style(platform::View *kindSwitch, bool isVedio);
    // The "音频" / "视频" strip of the search and recently played screens: a bar 44 high
    // across the screen at `y`, the two buttons in its middle quarters ("音频" selected) and
    // the 2 pt selection bar ("line_sel.png", kStripSliderTag) under "音频".
    static constexpr int kStripAudioTag = 200;
    static constexpr int kStripVideoTag = 201;
    static constexpr int kStripSliderTag = 199;
    static platform::ImageView *makeKindStrip(qreal y, const std::function<void(platform::Control *)> &action);
    // `tapped` becomes the one selected button of `bar`; `slider` slides under it in 0.2 s.
    static void selectInBar(platform::View *bar, platform::Control *tapped, platform::View *slider);

    // The right bar item of these screens: search ("mvideosearch") and recently played
    // ("mvideohistory"), each with its "_click" picture while pressed.
    static platform::BarButtonItem *searchAndHistoryItem(std::function<void()> search, std::function<void()> history);
};
