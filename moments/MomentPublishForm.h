#pragma once

// The parts the moment and album publish screens share: the text box with its hint and
// its checks, the grid under it, and the bar items. Each screen keeps its own cells, its
// uploads and its final request.
//
//   MomentPublishForm::layOut(this, "家园圈", [this] { submitDataToServer(); }, this,
//                             &noticeContent, &imageGridView);

#include <QString>

#include <functional>

class UniversalViewController;

namespace platform {
class GridView;
class GridViewDelegate;
class TextView;
} // namespace platform

class MomentPublishForm {
public:
    MomentPublishForm() = delete;

    static constexpr int kPlaceholderTag = 100;
    static constexpr int kCellImageTag = 40001;
    static constexpr int kMaxTextLength = 500;
    static constexpr int kColumns = 4;
    static constexpr qreal kColumnWidth = 72;
    static constexpr qreal kRowHeight = 70;
    static const QString kTooLongText; // "亲，字数已超过500汉字限制了哦!"

    // The whole form on `screen`: navigation, text box, grid (asked of `delegate`) and the
    // background; the text box and grid are handed back.
    static void layOut(UniversalViewController *screen, const QString &title, std::function<void()> submit,
                       platform::GridViewDelegate *delegate, platform::TextView **text, platform::GridView **grid);
    // The title, the back item that pops the screen and "发布" running `submit`.
    static void setUpNavigation(UniversalViewController *screen, const QString &title, std::function<void()> submit);
    // The 80-point text box at the top with its hint "说点儿什么吧...": the hint goes at the
    // first tap, Return closes the keyboard, a paste over 500 units is told yet inserted.
    static platform::TextView *textView(qreal screenWidth);
    // The grid 20 points under the text box, one row high, cells asked of `delegate`.
    static platform::GridView *grid(platform::TextView *above, qreal screenWidth, platform::GridViewDelegate *delegate);

    // The camera permission test of the publish screens: "not determined" asks (nobody
    // waits for the answer) and passes; restricted or denied refuse.
    static bool canCamera();

    // Publishes a moment of the current class: `text` emoji-encoded, `attId` the uploaded
    // files, "正在提交..." meanwhile. A success shows the server's text, tells the feeds and
    // then runs `published` (the caller guards its screen); a failure shows the server's
    // text or "获取数据失败".
    static void sendMoment(const QString &text, const QString &attId, std::function<void()> published);
};
