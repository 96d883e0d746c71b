#pragma once

// The ways a person takes the keyboard or the voice panel away from under a screen's composer
// bar, and where the list above the bar then rests. For the suites of the screens with a
// composer (the class notices, the reply thread, the chat screen).

#include "support/RaisedComposer.h"

#include "media/voice/VoiceNoteRecorder.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <functional>
#include <vector>

namespace testsupport {

enum class KeyboardGoes {
    TapInList,          // a tap on the newest row
    Send,               // 发送
    DragDown,           // the keyboard dragged down over the list and let go moving down
    PhotoSheet,         // the plus button's photo sheet, then 取消
    VoiceButton,        // the voice button: the panel takes the keyboard's place
    VoiceThenKeyboard,  // the voice button, then the keyboard button: the keyboard is back
    VoiceNoteKept,      // the voice button, then a note held and let go
    BackAndAgain,       // back with the keyboard up, and the screen opened again
};

inline const char *keyboardGoesName(KeyboardGoes way)
{
    switch (way) {
    case KeyboardGoes::TapInList: return "a tap in the list";
    case KeyboardGoes::Send: return "send";
    case KeyboardGoes::DragDown: return "the keyboard dragged down";
    case KeyboardGoes::PhotoSheet: return "the photo sheet";
    case KeyboardGoes::VoiceButton: return "the voice button";
    case KeyboardGoes::VoiceThenKeyboard: return "voice, then the keyboard button";
    case KeyboardGoes::VoiceNoteKept: return "voice, then a note kept";
    case KeyboardGoes::BackAndAgain: return "back and opened again";
    }
    return "";
}

// The newest row of the list: the last row of its last section that has rows.
inline platform::IndexPath newestRow(const platform::TableView *list)
{
    for (int section = list->numberOfSections() - 1; section >= 0; --section) {
        if (const int rows = list->numberOfRows(section); rows > 0)
            return platform::IndexPath{section, rows - 1};
    }
    return platform::IndexPath{-1, -1};
}

// A drag from just above the raised bar down to the middle of the keyboard, let go slowly
// and still moving down: the keyboard goes with no fling of the list.
inline void dragKeyboardDown(const platform::TableView *list, const QVMessageInputView *bar)
{
    const QPointF onList(160, bar->frame().top() - list->frame().top() - 10);
    const QPointF start(list->mapTo(platform::Screen::main().display(), onList.toPoint()));
    const double keyboardTop = platform::Screen::main().bounds().height() - platform::Keyboard::kHeight;
    const double down = keyboardTop + 60 - start.y();
    platform::TouchSimulator::press(start);
    for (int step = 1; step <= 8; ++step)
        platform::TouchSimulator::move(start + QPointF(0, down * step / 8), 40);
    platform::TouchSimulator::release(start + QPointF(0, down + 2), 200);
}

// The bar's top and the list's offset as they stand on screen, frame by frame while they
// slide (a view's frame already answers where it is going).
struct SlideFrame {
    double barTop;
    double offset;
};

// Runs the event loop until every slide has ended, noting each frame.
inline std::vector<SlideFrame> framesUntilSettled(const platform::TableView *list, const platform::View *bar)
{
    std::vector<SlideFrame> frames;
    do {
        QCoreApplication::processEvents();
        const SlideFrame now{double(bar->geometry().top()), list->contentOffset().y()};
        if (frames.empty() || now.barTop != frames.back().barTop || now.offset != frames.back().offset)
            frames.push_back(now);
        QThread::msleep(2);
    } while (platform::Animation::runningCount() > 0);
    return frames;
}

// The voice panel up in the keyboard's place, the keyboard gone: a person's next tap comes
// no sooner.
inline bool voicePanelInPlace(const QVMessageInputView *bar)
{
    return composerSettled([bar] { return !platform::Keyboard::shared().isVisible() && composerInVoiceMode(bar); });
}

// Whether the bar comes down on the keyboard's own slide, the list coming with it.
inline bool barRidesTheKeyboard(KeyboardGoes way)
{
    return way == KeyboardGoes::TapInList || way == KeyboardGoes::DragDown;
}

// Takes the keyboard (or the voice panel) away as `way` says, on a screen whose keyboard is
// up with a word typed; `keepNote` holds the record button and lets go. BackAndAgain is the
// screen's own to do.
inline bool takeKeyboardAwayAtOnce(KeyboardGoes way, QVMessageInputView *bar, platform::TableView *list,
                                   const std::function<void(VoiceNoteRecorder *)> &keepNote, VoiceNoteRecorder *voice)
{
    switch (way) {
    case KeyboardGoes::TapInList: {
        platform::TableViewCell *cell = list->cellForRow(newestRow(list));
        return cell && platform::TouchSimulator::tap(cell);
    }
    case KeyboardGoes::Send:
        return platform::TouchSimulator::tap(bar->sendButton());
    case KeyboardGoes::DragDown:
        dragKeyboardDown(list, bar);
        return true;
    case KeyboardGoes::PhotoSheet:
        return platform::TouchSimulator::tap(bar->plusButton())
               && waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); })
               && platform::TouchSimulator::tapButton(QStringLiteral("取消"));
    case KeyboardGoes::VoiceButton:
        return platform::TouchSimulator::tap(bar->voiceButton());
    case KeyboardGoes::VoiceThenKeyboard:
        return platform::TouchSimulator::tap(bar->voiceButton()) && voicePanelInPlace(bar)
               && platform::TouchSimulator::tap(bar->keyboardButton());
    case KeyboardGoes::VoiceNoteKept:
        if (!voice || !keepNote || !platform::TouchSimulator::tap(bar->voiceButton()) || !voicePanelInPlace(bar))
            return false;
        keepNote(voice);
        return true;
    case KeyboardGoes::BackAndAgain:
        return false;
    }
    return false;
}

inline bool typeAWord(QVMessageInputView *bar, const platform::TableView *list);

// The frames a slide must show at least for a look at how the list follows the bar.
constexpr size_t kFramesToJudgeASlide = 4;

// The same; with `slide`, at the phone's own speed, noting the frames of the slide that follows.
// A busy machine may draw too few of them to judge: where the keyboard can simply come back
// (it went with the bar), it is raised again with a word typed and its going watched once more.
inline bool takeKeyboardAway(KeyboardGoes way, QVMessageInputView *bar, platform::TableView *list,
                             std::vector<SlideFrame> *slide = nullptr,
                             const std::function<void(VoiceNoteRecorder *)> &keepNote = {},
                             VoiceNoteRecorder *voice = nullptr)
{
    if (!slide)
        return takeKeyboardAwayAtOnce(way, bar, list, keepNote, voice);
    const bool mayTryAgain = barRidesTheKeyboard(way);
    bool took = false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0
            && !(composerSettled([] { return !platform::Keyboard::shared().isVisible(); }) && typeAWord(bar, list)))
            return false;
        platform::Animation::setSpeedFactor(1);
        took = takeKeyboardAwayAtOnce(way, bar, list, keepNote, voice);
        if (took)
            *slide = framesUntilSettled(list, bar);
        platform::Animation::setSpeedFactor(0);
        if (!took || !mayTryAgain || slide->size() >= kFramesToJudgeASlide)
            break;
    }
    return took;
}

// Where the list rests under its bar, wherever the bar stands: content longer than the part
// the bar leaves clear shows its newest row whole above the bar with nothing under the bar's
// top but the rest of the content (a grouped list's footer), no blank; shorter content shows
// its top edge at the top of the list, none of it out of reach.
inline ::testing::AssertionResult restsAtItsEnd(const platform::TableView *list, const platform::View *bar)
{
    const double barTop = bar->frame().top();
    const double clear = barTop - list->frame().top();
    const double offset = list->contentOffset().y();
    if (list->contentSize().height() <= clear) {
        const double top = -list->unobscuredArea().top();
        if (std::abs(offset - top) < 0.5)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a list shorter than its clear part (" << list->contentSize().height()
                                             << " in " << clear << ") stands at " << offset << ", not at its top "
                                             << top;
    }
    const double contentEnd = list->frame().top() + list->contentSize().height() - offset;
    const platform::IndexPath newest = newestRow(list);
    const double newestBottom = rowInSuperview(list, newest).bottom();
    if (contentEnd >= barTop - 0.5 && newestBottom <= barTop + 0.5 && list->cellForRow(newest))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the newest row ends at " << newestBottom << " and the content at "
                                         << contentEnd << ", the bar's top is at " << barTop << ": offset " << offset
                                         << " of " << list->minimumOffset().y() << " to " << list->maximumOffset().y();
}

// Waits until the list rests at its end (a slide of its own may still be on its way there)
// and tells where it stands then.
inline ::testing::AssertionResult comesToRestAtItsEnd(const platform::TableView *list, const platform::View *bar)
{
    waitFor([&] { return !list->isDecelerating() && restsAtItsEnd(list, bar); }, std::chrono::milliseconds(3000));
    return restsAtItsEnd(list, bar);
}

// A word typed into the field, the keyboard up and the list at its end above the bar.
inline bool typeAWord(QVMessageInputView *bar, const platform::TableView *list)
{
    if (!raiseComposer(bar, BarRaise::Keyboard))
        return false;
    typeText(bar->textView()->editor(), QStringLiteral("明天"));
    return composerSettled() && comesToRestAtItsEnd(list, bar);
}

// Whether the list slid with the bar: at each frame it had come as far along its way as the
// bar along its own, so it moved with the keyboard's slide, neither before nor after it.
inline ::testing::AssertionResult movesWithTheBar(const std::vector<SlideFrame> &frames)
{
    if (frames.size() < kFramesToJudgeASlide)
        return ::testing::AssertionFailure() << "only " << frames.size() << " frames of a slide";
    const SlideFrame &first = frames.front();
    const double barWay = frames.back().barTop - first.barTop;
    const double listWay = frames.back().offset - first.offset;
    if (std::abs(barWay) < 1 || std::abs(listWay) < 1)
        return ::testing::AssertionFailure() << "the bar moved " << barWay << " points, the list " << listWay;
    for (const SlideFrame &frame : frames) {
        const double bar = (frame.barTop - first.barTop) / barWay;
        const double list = (frame.offset - first.offset) / listWay;
        if (std::abs(bar - list) > 0.05)
            return ::testing::AssertionFailure() << "the bar had come " << bar * 100 << "% of its way, the list "
                                                 << list * 100 << "% of its own";
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
