/*
 * Drives the chat composer, its message list and its bubbles as a user would, and checks the
 * frames, texts and delegate counts that result. Most tests share the ChatScreenTest fixture,
 * which puts a real QVMessagesViewController on a window, keeps its input bar at hand and sends
 * its callbacks to a counting ChatDelegate. Taps and animations settle over time, so tests usually
 * wait for a state before reading a frame. Sandbox, user type, text measure, clocks and recorder
 * factory are process-wide, so whatever a test replaces there must be put back. The cost tests
 * compare timings with a reference text, not with fixed seconds.
 */
#include "core/SettingData.h"
#include "media/composer/QVBubbleMessageCell.h"
#include "media/composer/QVBubbleView.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/composer/QVMessageSoundEffect.h"
#include "media/composer/QVMessagesView.h"
#include "media/composer/QVMessagesViewController.h"
#include "media/voice/VoiceNoteRecorder.h"

#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TouchSimulator.h"

#include "support/EmojiEditing.h"
#include "support/KeyboardGoing.h"
#include "support/PastedText.h"
#include "support/RaisedComposer.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::TouchSimulator;

// Pure geometry with no window. It relies on the text measure and device being replaced first, and
// puts both back so that later tests in the same process see the real ones.
TEST(ComposerMeasures, LineCountsHeightsCurvesFramesAndBubbleSizes)
{
    // A fixed measure: 8 points a character, 20 a line, so sizes do not follow the fonts.
    platform::TextMeasure::setMeasure([](const QString &text, const QFont &, const QSizeF &c) {
        // A width of zero means unlimited, so the huge count keeps such text on one line instead
        // of dividing by zero. Otherwise a partly fitting character is dropped: 190 / 8 = 23.75
        // gives 23.
        const double perLine = c.width() > 0 ? std::floor(c.width() / 8) : 1e9;
        const double width = std::min<double>(text.size() * 8, perLine * 8);
        // The floor of one line gives empty text a height of 20 rather than 0.
        const double lines = std::max(1.0, std::ceil(text.size() / perLine));
        // A positive height in the constraint caps the result; zero leaves the height free.
        return QSizeF(width, c.height() > 0 ? std::min(lines * 20, c.height()) : lines * 20);
    });
    // The pairs sit on both sides of the wrap point: 33 characters fill a line on the phone and
    // 108 on the tablet, so 34 and 109 need a second line. 68 is 33 + 33 + 2, hence three.
    struct LinesCase {
        const char *machine;
        int length;
        int lines;
    } lineCases[] = {{"iPhone6,1", 33, 1}, {"iPhone6,1", 34, 2}, {"iPhone6,1", 68, 3}, {"iPad3,1", 108, 1}, {"iPad3,1", 109, 2}};
    for (const LinesCase &c : lineCases) {
        platform::Device::setMachine(QString::fromLatin1(c.machine));
        EXPECT_EQ(QVBubbleView::numberOfLinesForMessage(QString(c.length, QLatin1Char('x'))), c.lines) << c.machine << c.length;
    }
    // The growth limit depends on the machine: 360 points on the tablet, 200 once reset brings
    // back the default device.
    platform::Device::setMachine(QStringLiteral("iPad3,1"));
    EXPECT_EQ(QVMessageInputView::maxHeight(), 360);
    platform::Device::reset();
    EXPECT_EQ(QVMessageInputView::maxHeight(), 200);

    // The expected count is the number of newline-separated pieces plus one, so an empty text,
    // which is one piece, gives 2, and "a\n\n", which is three, gives 4.
    const std::pair<const char *, int> textLines[] = {{"", 2}, {"a\nb", 3}, {"a\n\n", 4}};
    for (const auto &[text, lines] : textLines)
        EXPECT_EQ(QVMessagesView::numberOfLines(QString::fromUtf8(text)), lines) << text;
    EXPECT_EQ(QVMessagesView::trimWhitespace(QStringLiteral(" \n\t \n")), QString());

    // Curves 0 to 3 are carried in the option bits from bit 16 up. Values outside that range,
    // negative ones included, must give 0 rather than be shifted into unrelated bits.
    const std::pair<int, int> curves[] = {{0, 0}, {1, 1 << 16}, {3, 3 << 16}, {4, 0}, {7, 0}, {-1, 0}};
    for (const auto &[curve, options] : curves)
        EXPECT_EQ(QVMessagesView::animationOptionsForCurve(curve), options) << curve;

    // Both layouts end at x = 256 (81 + 175 and 44 + 212), leaving 64 points of a 320 wide bar to
    // the right of the field. Only the left edge moves with the type.
    EXPECT_EQ(QVMessageInputView::textViewFrameForType(1, 320), QRectF(81, 5.5, 175, 40));
    EXPECT_EQ(QVMessageInputView::textViewFrameForType(2, 320), QRectF(44, 5.5, 212, 40));
    // A type with no layout gives an empty rectangle, which callers can test for.
    EXPECT_TRUE(QVMessageInputView::textViewFrameForType(0, 320).isEmpty());
    EXPECT_TRUE(QVMessageInputView::textViewFrameForType(3, 320).isEmpty());

    // Bubbles: text width limited to 320 x 0.75 - 50 = 190 points (23 characters here).
    const QString shortText = QStringLiteral("hello");
    // The bubble adds 32 across and 12 down to the measured text: 5 characters give 72 by 32. The
    // cell then adds another 12 of height, making 44.
    EXPECT_EQ(QVBubbleView::bubbleSizeForText(shortText), QSizeF(5 * 8 + 32, 20 + 12));
    EXPECT_EQ(QVBubbleView::cellHeightForText(shortText), 20 + 12 + 12);
    const QString longText(50, QLatin1Char('x'));
    // 50 characters at 23 a line take three lines, so the text is 184 by 60 before the padding.
    // The width is that of a full line, not the 190 point limit.
    EXPECT_EQ(QVBubbleView::bubbleSizeForText(longText), QSizeF(23 * 8 + 32, 60 + 12));
    EXPECT_EQ(QVBubbleView::cellHeightForImage(), 112);
    EXPECT_EQ(QVBubbleView::cellHeightForVoice(), 62);
    // The first flag adds 15 points for a timestamp, and 15 more are added in each case. With an
    // avatar the content is at least 55 high: the short text's 44 is raised to 55, while the long
    // text's 84 stands.
    struct HeightCase {
        double height;
        double expected;
    } heights[] = {{QVBubbleMessageCell::neededHeightForText(shortText, true, true), 15 + 55 + 15},
                   {QVBubbleMessageCell::neededHeightForText(longText, false, true), 84 + 15},
                   {QVBubbleMessageCell::neededHeightForImage(true, false), 15 + 112 + 15},
                   {QVBubbleMessageCell::neededHeightForVoice(false, false), 62 + 15}};
    for (const HeightCase &c : heights)
        EXPECT_EQ(c.height, c.expected);

    // Type 0 starts 5 points from the left. Type 1 is placed from the right edge of the 270 wide
    // view: a 72 wide text bubble starts at 198, and a 107 wide media bubble at 162, one point
    // short of touching the edge.
    QVBubbleView bubble(QRectF(0, 0, 270, 100));
    struct FrameCase {
        int type;
        int media;
        QRectF frame;
    } frames[] = {{0, 0, QRectF(5, 8, 72, 32)},      {1, 0, QRectF(198, 8, 72, 32)},
                  {0, 1, QRectF(5, 8, 107, 106)},    {1, 1, QRectF(162, 8, 107, 106)},
                  {1, 2, QRectF(5, 10, 107, 40)}};
    // Set once before the loop, since the two text cases take their 72 by 32 size from it while
    // the media cases have fixed sizes.
    bubble.setText(shortText);
    for (const FrameCase &c : frames) {
        bubble.setType(c.type);
        bubble.setMediaType(c.media);
        EXPECT_EQ(bubble.bubbleFrame(), c.frame) << c.type << " " << c.media;
    }
    // An unknown media type yields a null image, not a fallback bubble.
    EXPECT_TRUE(QVBubbleView::bubbleImageForType(0, 3).isNull());
    EXPECT_FALSE(QVBubbleView::bubbleImageForType(1, 1).isNull());
    // An empty function removes the replacement; left in place, it would give later tests
    // eight-point characters.
    platform::TextMeasure::setMeasure({});
}

// Stands in for the screen's owner: it counts what the composer asks to send and answers the
// list's layout questions. The counters are not reset between sends, so tests that send repeatedly
// compare with an earlier value.
class ChatDelegate : public QVMessagesViewDelegate {
public:
    void sendTextString() override { ++texts; }
    void sendVoiceData() override { ++voices; }
    // Even rows are type 0 and odd rows type 1, so neighbouring rows exercise both sides of the
    // chat.
    int messageTypeForRowAtIndexPath(const platform::IndexPath &path) override { return path.row % 2; }
    int messageStyleForRowAtIndexPath(const platform::IndexPath &) override { return 0; }
    int messageMediaTypeForRowAtIndexPath(const platform::IndexPath &) override { return 0; }
    int avatarStyle() override { return 0; }
    int timestampPolicy() override { return policy; }
    int avatarPolicy() override { return 0; }
    int texts = 0;
    int voices = 0;
    // Changed by the timestamp test while the screen is up; the other answers are fixed.
    int policy = 0;
};

// Holds one chat screen per test on a window 568 points high. SetUp returns only once the input
// bar exists, and TearDown must leave no keyboard, sheet or root controller behind, because those
// outlive a single test.
class ChatScreenTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(home.isValid());
        // Points the app's storage at a temporary directory before the controller is created, so
        // that nothing the screen stores reaches a real home.
        platform::Sandbox::setHome(home.path());
        platform::Sandbox::ensureLayout();
        SettingData::sharedSettingData().userType = UserTypeTeacher;
        chat = new QVMessagesViewController;
        chat->setDelegate(&delegate);
        window->setRootViewController(chat);
        // Asking for the view makes the controller load it. The bar may arrive only after some
        // turns of the event loop, hence the wait before its pointer is kept.
        chat->view();
        ASSERT_TRUE(testsupport::waitFor([this] { return chat->inputToolBarView() != nullptr; }));
        bar = chat->inputToolBarView();
    }
    void TearDown() override
    {
        // A test that destroys its own screen sets bar to null, so it has to be checked here
        // before the field is asked to give up the keyboard.
        if (auto *text = bar ? bar->textView() : nullptr)
            text->resignFirstResponder();
        // The keyboard is shared by the process. Waiting for it to go keeps the next test from
        // starting with a raised bar.
        testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); });
        // A test may leave a sheet open. It is closed through its cancel button without animation,
        // so none of its actions are chosen.
        for (auto *sheet : platform::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        window->setRootViewController(nullptr);
        SettingData::sharedSettingData().userType = UserTypeGuest;
        WindowTest::TearDown();
    }
    double viewHeight() const { return chat->view()->bounds().height(); }
    // Waits for the bar's top to come within half a point of y, which absorbs both the animation
    // and fractional frames. The result is false if it does not get there in the time waitFor
    // allows.
    bool barAt(double y)
    {
        return testsupport::waitFor([this, y] { return std::abs(bar->frame().y() - y) < 0.5; });
    }
    // Call it with the bar at its one-line height: the expected position takes 45 points off the
    // keyboard's top. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void openKeyboard()
    {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->textView(); }));
        ASSERT_TRUE(barAt(568 - platform::Keyboard::kHeight - 45));
        // The bar can be in place before the field has its keyboard, and later steps read that
        // keyboard's frame.
        ASSERT_TRUE(testsupport::waitFor([this] { return bar->textView()->keyboard() != nullptr; }));
    }

    QTemporaryDir home;
    ChatDelegate delegate;
    // Handed to the window as root controller and not deleted by the fixture. Both this and bar
    // dangle once the screen is gone, so a test that removes it early has to clear them.
    QVMessagesViewController *chat = nullptr;
    QVMessageInputView *bar = nullptr;
};

TEST_F(ChatScreenTest, TheBarRidesOnTheKeyboardAndTheListMakesRoom)
{
    EXPECT_EQ(bar->frame(), QRectF(0, viewHeight() - 45, 320, 45));
    EXPECT_EQ(chat->tableView()->frame(), QRectF(0, 0, 320, viewHeight() - 45));
    EXPECT_FALSE(bar->sendButton()->isEnabled());
    openKeyboard();
    const double keyboardTop = 568 - platform::Keyboard::kHeight;
    // The bar rests on whichever is higher, the keyboard or the bottom of the view, in case the
    // keyboard does not reach into the view.
    EXPECT_EQ(bar->frame().y(), std::min(keyboardTop - 45, viewHeight() - 45));
    // The list's bottom inset equals the distance the bar has risen from its resting place, so the
    // last row can still scroll clear of it.
    EXPECT_EQ(chat->tableView()->contentInset().bottom, viewHeight() - bar->frame().y() - 45);

    bar->textView()->resignFirstResponder();
    EXPECT_TRUE(barAt(viewHeight() - 45));
    EXPECT_EQ(chat->tableView()->contentInset().bottom, 0);
}

TEST_F(ChatScreenTest, SendIsOnlyForTextAndTheBarStopsGrowing)
{
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    // Spaces and newlines alone count as no text, so the button must stay disabled although the
    // field is not empty.
    testsupport::typeText(text->editor(), QStringLiteral("  \n \n  "));
    EXPECT_FALSE(bar->sendButton()->isEnabled());
    // Cleared as the screen does after a send.
    chat->finishSend();
    testsupport::spin();
    EXPECT_EQ(text->frame().height(), 40);
    testsupport::typeText(text->editor(), QStringLiteral("明天上午十点带孩子去公园"));
    EXPECT_TRUE(bar->sendButton()->isEnabled());

    // Each piece is 12 UTF-16 units (nine characters, a surrogate pair and a newline), so the loop
    // stops at 834 pieces, 10,008 units, far past the bar's largest height.
    QString flood;
    for (int i = 0; flood.size() < 10000; ++i)
        flood += QStringLiteral("小朋友们今天很开心😀\n");
    testsupport::typeText(text->editor(), flood);
    // Growth is finished when the remembered content height reaches the limit. Only then is the
    // frame worth recording as the one that must no longer change.
    ASSERT_TRUE(testsupport::waitFor([&] { return chat->previousTextViewContentHeight() == QVMessageInputView::maxHeight(); }));
    const QRectF grown = bar->frame();
    EXPECT_EQ(text->contentInset().top, 4);
    EXPECT_EQ(text->contentInset().bottom, 4);
    EXPECT_TRUE(text->isScrollEnabled());
    // The bar's bottom stays on the keyboard while its top went up.
    EXPECT_EQ(grown.bottom(), 568 - platform::Keyboard::kHeight);
    EXPECT_LE(text->frame().height(), QVMessageInputView::maxHeight());
    // With the bar at its limit, more lines must scroll inside the field and leave the frame
    // exactly as it was.
    testsupport::typeText(text->editor(), QStringLiteral("再多一行\n还有一行\n"));
    testsupport::spin();
    EXPECT_EQ(bar->frame(), grown);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->sendButton(); }));
    EXPECT_EQ(delegate.texts, 1);
}

TEST_F(ChatScreenTest, ViewsTakenOutOfVoiceModeGoWithTheScreen)
{
    openKeyboard();
    // Entering voice mode creates the panel and its two buttons. The QPointers turn null when
    // their objects are destroyed, which lets the test observe the deletion without owning
    // anything.
    chat->startSendVoice();
    QPointer<platform::View> panel = chat->voiceNoteRecorder()->voiceView();
    QPointer<platform::Button> keyboard = bar->keyboardButton();
    QPointer<platform::Button> clear = chat->clearButton();
    ASSERT_TRUE(panel && keyboard && clear);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return keyboard.data(); }));   // leaves voice mode: all three hang in no view now
    // Once detached, the three have no parent view to delete them, so something else on the screen
    // has to. These checks make sure the test really reaches that state.
    ASSERT_EQ(panel->superview(), nullptr);
    ASSERT_EQ(keyboard->superview(), nullptr);
    ASSERT_EQ(clear->superview(), nullptr);
    bar->textView()->resignFirstResponder();
    window->setRootViewController(nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !panel && !keyboard && !clear; }));
    // The screen is gone, and TearDown looks at bar before using it.
    chat = nullptr;
    bar = nullptr;
}

TEST_F(ChatScreenTest, DraggingTheKeyboardDownDismissesItAndUpSnapsItBack)
{
    openKeyboard();
    const double keyboardTop = 568 - platform::Keyboard::kHeight;
    // Down over the list and let go moving down: the keyboard goes, the bar to the bottom.
    TouchSimulator::press(QPointF(160, 100));
    TouchSimulator::move(QPointF(160, 200));
    // Past the keyboard's top edge the bar follows the finger, its bottom at the touch's y. Above
    // that edge a drag is an ordinary scroll of the list.
    TouchSimulator::move(QPointF(160, 420));
    EXPECT_EQ(bar->frame().bottom(), 420);
    // The release lies below the last move (460 after 420), so the finger is still heading down,
    // and that decides for dismissal.
    TouchSimulator::release(QPointF(160, 460));
    EXPECT_TRUE(barAt(viewHeight() - 45));
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));

    // In voice mode, a drag that ends moving up snaps the keyboard back and leaves voice mode.
    openKeyboard();
    chat->startSendVoice();
    ASSERT_NE(bar->keyboardButton(), nullptr);
    // Brings the keyboard up over voice mode, so that the drag has a keyboard to move while the
    // voice controls are still there.
    openKeyboard();
    TouchSimulator::press(QPointF(160, 100));
    TouchSimulator::move(QPointF(160, 200));
    TouchSimulator::move(QPointF(160, 440));
    // The turn from 440 to 400 and the release at 380 make the last direction upward, although the
    // finger ends well below where it started.
    TouchSimulator::move(QPointF(160, 400));
    TouchSimulator::release(QPointF(160, 380));
    EXPECT_TRUE(barAt(keyboardTop - 45));
    EXPECT_TRUE(platform::Keyboard::shared().isVisible());
    // The keyboard itself has to be back, not just the bar, since the drag moves them together.
    EXPECT_EQ(bar->textView()->keyboard()->frame().y(), keyboardTop);
    // Leaving voice mode detaches the button but keeps the object, so it can still be asked. It
    // must also be disabled.
    EXPECT_EQ(bar->keyboardButton()->superview(), nullptr);
    EXPECT_FALSE(bar->keyboardButton()->isEnabled());
    EXPECT_EQ(chat->voiceNoteRecorder()->voiceView()->superview(), nullptr);
}

TEST_F(ChatScreenTest, AfterAListDragSnapsBackSendGoesByTheText)
{
    for (const testsupport::SnapBackCase &c : testsupport::snapBackCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::typeThenSnapBack(bar, chat->tableView(), c));
        EXPECT_FALSE(testsupport::composerInVoiceMode(bar));
        EXPECT_EQ(bar->sendButton()->isEnabled(), c.sends);
        // The counter runs on across the cases, so each one compares with its own starting value.
        // Where the text is not sendable, a tap must add nothing.
        const int before = delegate.texts;
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->sendButton(); }));
        EXPECT_EQ(delegate.texts, before + (c.sends ? 1 : 0));
        chat->finishSend();
        // The next case begins by typing, so the field is emptied and the keyboard lowered first.
        bar->textView()->resignFirstResponder();
        ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
    }
}

// What is typed looks as the bubble will show it: each emoji takes the bubble's advance and is
// drawn as its picture as it is typed, a keycap one picture rather than a digit beside an empty
// keycap.
TEST_F(ChatScreenTest, TheFieldSetsEachEmojiAsTheBubbleDrawsItWhileItIsTyped)
{
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    int shot = 0;
    for (const QString &message : testsupport::typedEmojiTexts()) {
        SCOPED_TRACE(message.toStdString());
        QString typed;
        // Text goes in one visible character at a time, so a joined emoji arrives whole and the
        // checks run after each step, not just on the finished message.
        for (const QString &piece : testsupport::typedClusters(message)) {
            text->insertText(piece);
            typed += piece;
            testsupport::spin();
            EXPECT_EQ(text->text(), typed);
            EXPECT_TRUE(testsupport::emojiSetAsLabels(text->editor())) << "typed " << typed.toStdString();
        }
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("composer-emoji-%1").arg(++shot));
        chat->finishSend();
        testsupport::spin();
    }
}

// Each kind of testsupport::pastedKinds() a test of its own (a process of its own in the suite's
// run, so that the kinds run side by side).
class ChatScreenPaste : public ChatScreenTest, public ::testing::WithParamInterface<int> {};

// Whatever is pasted, the composer keeps it whole and answers at once as the bar grows with it:
// a paste costs about four times for four times the text and about what as much Chinese costs,
// and so does a key after it.
TEST_P(ChatScreenPaste, APasteIsKeptWholeAndTheBarAnswersAtOnce)
{
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    // A paste into the emptied composer, as a measure for testsupport::leastOfTurns.
    const auto pasteOf = [&](const QString &pasted) {
        // The returned measure runs after this call has ended, so it keeps its own copy of the
        // text; many callers pass temporaries. Clearing happens before the timed paste and stays
        // out of its figure.
        return std::function<double()>([&, pasted] {
            chat->finishSend();
            testsupport::spin();
            return testsupport::pasteSeconds(text, pasted);
        });
    };
    const testsupport::PastedKind &kind = testsupport::pastedKinds().at(GetParam());
    SCOPED_TRACE(kind.name);
    // At a size today's composer takes in moments first (60,000 UTF-16 units, and a
    // testsupport::kGrowthFactor of that): where the cost grows with the square, the whole
    // paste would hold the test for minutes.
    const int longer = 60000 / (kind.stacked ? 1 : int(kind.piece.size()));
    const int shorter = longer / testsupport::kGrowthFactor;
    // The short paste, the long one and the Chinese of equal length are measured in turns, so a
    // busy spell on the machine falls on all three. The least figure of each is kept.
    const std::vector<double> least = testsupport::leastOfTurns(
        {testsupport::growthShorterSide(pasteOf(kind.text(shorter))), pasteOf(kind.text(longer)),
         pasteOf(testsupport::chineseTwin(kind.text(longer)))},
        testsupport::kGrowthTurns);
    // Costs are raised to at least 4 ms before they are compared. Without that, 1 ms against 0.1
    // ms would look like a tenfold growth when both are mostly noise.
    const double small = std::max(least[0] / testsupport::kGrowthFactor, 0.004);
    const double large = std::max(least[1], 0.004);
    const double twin = std::max(least[2], 0.004);
    const double growthBound = testsupport::kGrowthBound * small;
    EXPECT_LT(large, growthBound) << "a paste of " << shorter << " and of " << longer;
    // Some scripts cost more to shape than Chinese whatever the composer does. Scaling the bound
    // by that cost leaves only the composer's own share to be judged.
    const double shaping = testsupport::shapingCost(kind.text(longer), testsupport::chineseTwin(kind.text(longer)), text->font(), kind.shaping);
    EXPECT_LT(large, 6 * shaping * twin) << "a paste of " << longer << ", and as much Chinese";
    // EXPECT records a failure and carries on, so the test has to leave by itself here; the whole
    // paste could otherwise run for a very long time.
    if (large >= growthBound || large >= 6 * shaping * twin) {
        chat->finishSend();
        return;
    }

    // The whole paste, the longest work here, and a key after it, in turn with as much Chinese.
    const QString whole = kind.text(kind.count);
    // Starting from infinity lets the first measured key replace it through std::min.
    double key = std::numeric_limits<double>::infinity();
    double twinKey = key;
    // Times a paste and then a key in the text it left. The key's least time goes out through
    // leastKey, which refers to the test's own variable and so stays valid when the measure runs
    // later.
    const auto pasteThenKey = [&](const QString &pasted, double &leastKey, bool checked) {
        return std::function<double()>([&, pasted, checked] {
            const double seconds = pasteOf(pasted)();
            // Only the kind's own text can equal whole; its Chinese twin is timed without this
            // check. Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
            if (checked) {
                EXPECT_TRUE(text->text() == whole) << "kept " << text->text().size() << " units of " << whole.size();
            }
            leastKey = std::min(leastKey, testsupport::leastKeySeconds(text));
            return seconds;
        });
    };
    const std::vector<double> pastes = testsupport::leastOfTurns(
        {pasteThenKey(whole, key, true), pasteThenKey(testsupport::chineseTwin(whole), twinKey, false)});
    const double paste = std::max(pastes[0], 0.004);
    const double twinPaste = std::max(pastes[1], 0.004);
    twinKey = std::max(twinKey, 0.004);
    EXPECT_LT(paste, 6 * shaping * twinPaste) << "the whole paste";
    EXPECT_LT(key, 3 * shaping * twinKey) << "a key after it";
    chat->finishSend();
}

// One test per kind, named after it. Googletest accepts only letters, digits and underscores in
// these names, so spaces are replaced.
INSTANTIATE_TEST_SUITE_P(Each, ChatScreenPaste, ::testing::Range(0, int(testsupport::pastedKinds().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             std::string name = testsupport::pastedKinds().at(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(ChatScreenTest, VoiceModeLaysOutThePanelOverlayAndKeyboardButton)
{
    // One hand-driven clock serves both the recorder and the stopwatch. The lambdas hold it by
    // reference, so the factory and the clock are reset at the end, before this local disappears.
    double now = 50;
    const QString pcm = testsupport::fixturePath(QStringLiteral("voice/sine440_3s.pcm"));
    platform::AudioRecorder::setFactory([&](const QString &path, const platform::AudioRecorderSettings &s) {
        return std::make_unique<platform::FileFedRecorder>(path, s, pcm, [&] { return now; });
    });
    platform::StopwatchLabel::setClock([&] { return now; });
    platform::AudioSession::setRecordPermissionForTesting(true);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->voiceButton(); }));
    VoiceNoteRecorder *voice = chat->voiceNoteRecorder();
    const double h = viewHeight();
    // The voice panel takes the bottom 216 points and the bar sits on top of it, just as it would
    // on a keyboard.
    EXPECT_TRUE(barAt(h - 45 - 216));
    EXPECT_EQ(voice->voiceView()->frame(), QRectF(0, h - 216, 320, 216));
    // 82 points remain on each side (82 + 156 + 82 = 320), so the record button is centred across
    // the panel.
    EXPECT_EQ(voice->voiceButton()->frame(), QRectF(82, 26.5, 156, 159));
    EXPECT_EQ(voice->voiceBack()->frame(), QRectF((320 - 165) / 2.0, (568 - 211) / 2.0, 165, 97));
    EXPECT_EQ(bar->keyboardButton()->frame(), QRectF(5, 6, 34, 34));
    EXPECT_EQ(chat->clearButton()->superview(), bar);
    EXPECT_EQ(chat->tableView()->contentInset().bottom, 216);

    voice->voiceButton()->sendActions(platform::Control::Event::TouchDown);
    // After 4.2 seconds the label shows only the full seconds, 00:04, while the recorded length is
    // reported as 5. The stopwatch is refreshed by hand, since its clock does not move by itself.
    now += 4.2;
    voice->stopwatch()->refresh();
    EXPECT_EQ(voice->timerLabel()->text(), QStringLiteral("00:04"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("composer-voice-recording"));
    voice->voiceButton()->sendActions(platform::Control::Event::TouchUpInside);
    EXPECT_EQ(delegate.voices, 1);
    EXPECT_EQ(voice->recorderTime(), 5);

    // Going back swaps the panel for the real keyboard, so the bar ends above the keyboard rather
    // than at the bottom.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->keyboardButton(); }));
    EXPECT_TRUE(barAt(568 - platform::Keyboard::kHeight - 45));
    EXPECT_EQ(voice->voiceView()->superview(), nullptr);

    platform::AudioRecorder::setFactory({});
    platform::StopwatchLabel::setClock({});
    platform::AudioSession::setRecordPermissionForTesting(std::nullopt);
}

TEST_F(ChatScreenTest, ThePhotoSheetOffersTheTwoSourcesAndTheListIsEmpty)
{
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->plusButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
    platform::ActionSheet *sheet = platform::ActionSheet::visibleSheets().first();
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{QStringLiteral("拍照"), QStringLiteral("从相册选择"), QStringLiteral("取消")}));
    // The plain controller lists no messages of its own; a screen built on it supplies the rows.
    EXPECT_EQ(chat->tableView()->numberOfRows(0), 0);

    // Policies 0 to 3 stamp each row, each second, each third and each fifth, counted from row 0.
    // Policy 3 therefore marks 0 and 5 of the six, and 4 or an unknown value marks none.
    struct PolicyCase {
        int policy;
        std::vector<int> rowsWithStamp;
    } policies[] = {{0, {0, 1, 2, 3, 4, 5}}, {1, {0, 2, 4}}, {2, {0, 3}}, {3, {0, 5}}, {4, {}}, {9, {}}};
    for (const PolicyCase &c : policies) {
        delegate.policy = c.policy;
        std::vector<int> stamped;
        for (int row = 0; row < 6; ++row)
            if (chat->rowHasTimestamp(platform::IndexPath{0, row}))
                stamped.push_back(row);
        EXPECT_EQ(stamped, c.rowsWithStamp) << c.policy;
    }
    // The delegate answers avatar policy 0 here: row 0, of type 0, has an avatar and row 1, of
    // type 1, has none.
    EXPECT_TRUE(chat->rowHasAvatar(platform::IndexPath{0, 0}));
    EXPECT_FALSE(chat->rowHasAvatar(platform::IndexPath{0, 1}));
}

namespace {

// The chat screen listing messages of its own, as a screen built on it does.
class ChatWithMessages : public QVMessagesViewController {
public:
    explicit ChatWithMessages(int messages) : m_messages(messages) {}
    // Gives the same count for any section. Everything else, the keyboard and inset handling
    // included, stays as the base class has it.
    int numberOfRows(platform::TableView &, int) override { return m_messages; }

private:
    int m_messages;
};

} // namespace

class ChatListEndTest : public ChatScreenTest {
protected:
    // A chat of `messages` rows on the window, in place of the fixture's own.
    void showChat(int messages)
    {
        chat = new ChatWithMessages(messages);
        chat->setDelegate(&delegate);
        window->setRootViewController(chat);
        ASSERT_TRUE(testsupport::waitFor([this] { return chat->inputToolBarView() != nullptr; }));
        bar = chat->inputToolBarView();
        testsupport::spin();
    }
};

// However the keyboard or the voice panel goes, the chat ends where its newest message ends,
// right on the bar: no blank of the keyboard's height is left under it, and a chat shorter
// than what the bar leaves clear stands at its top. Dragged down, the keyboard takes a long
// chat with it, frame by frame, not after it. A tap in the list leaves the keyboard up here,
// a kept voice note leaves the panel up, and the screen has no back of its own.
TEST_F(ChatListEndTest, TheListEndsAtTheNewestMessageWhicheverWayTheKeyboardGoes)
{
    using testsupport::KeyboardGoes;
    // Fits above the raised bar, fits only with the bar down, longer than the screen.
    for (const int messages : {6, 10, 30}) {
        for (const KeyboardGoes way : {KeyboardGoes::Send, KeyboardGoes::DragDown, KeyboardGoes::PhotoSheet,
                                       KeyboardGoes::VoiceButton, KeyboardGoes::VoiceThenKeyboard}) {
            SCOPED_TRACE(testing::Message() << messages << " messages, " << testsupport::keyboardGoesName(way));
            showChat(messages);
            ASSERT_TRUE(testsupport::typeAWord(bar, chat->tableView()));
            // Frames are recorded only for the long chat, and only where the bar travels with the
            // keyboard; in the other cases there is no common slide to compare.
            const bool watched = messages == 30 && testsupport::barRidesTheKeyboard(way);
            std::vector<testsupport::SlideFrame> slide;
            ASSERT_TRUE(testsupport::takeKeyboardAway(way, bar, chat->tableView(), watched ? &slide : nullptr));
            if (watched) {
                EXPECT_TRUE(testsupport::movesWithTheBar(slide));
            }
            // This way passes through voice mode and ends with the keyboard up again, so the
            // resting state to wait for is the opposite of the other ways.
            const bool keyboardStays = way == KeyboardGoes::VoiceThenKeyboard;
            ASSERT_TRUE(testsupport::composerSettled([&] { return platform::Keyboard::shared().isVisible() == keyboardStays; }));
            EXPECT_TRUE(testsupport::comesToRestAtItsEnd(chat->tableView(), bar));
            // Lowers the keyboard before the next pass puts a new screen on the window; the
            // closing wait also covers the ways that have already hidden it.
            bar->textView()->resignFirstResponder();
            ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
        }
    }
}

TEST(ComposerBarWithoutField, AnUnknownLayoutTypeGivesNoFieldAndNoSend)
{
    // The setting is shared by the process and read when the bar is built, so it is set before the
    // constructor and restored afterwards.
    SettingData::sharedSettingData().textViewType = 5;
    QVMessageInputView bar(QRectF(0, 0, 320, 45), nullptr);
    EXPECT_EQ(bar.textView(), nullptr);
    // Neither call has a field to work on. The test holds if both return without touching the null
    // field.
    bar.adjustTextViewHeightBy(20);
    bar.resignFirstResponder();
    SettingData::sharedSettingData().textViewType = 0;
}

TEST(ChatBubbles, IncomingAndOutgoingRowsWithAvatars)
{
    platform::View list(QRectF(0, 0, 320, 568));
    list.setBackgroundColor(QVMessagesView::messagesBackgroundColor());
    double y = 0;
    // Stacks the cells from the top: each starts where the last one ended, so a wrong needed
    // height would show in the screenshot as a gap or an overlap.
    auto place = [&](QVBubbleMessageCell *cell, double height) {
        cell->setFrame(QRectF(0, y, 320, height));
        list.addSubview(cell);
        y += height;
    };
    const platform::Image face = platform::Image::named(QStringLiteral("parentVoice.png"));
    auto *incoming = new QVBubbleMessageCell(0, 0, 0, 0, true, QStringLiteral("a"));
    incoming->setTimestamp(QStringLiteral("09:30"));
    incoming->setMessage(QStringLiteral("老师好，孩子今天有点咳嗽，麻烦多喝水"));
    incoming->setAvatarImage(face);
    // The height is worked out apart from the cell, so the text and the flags passed here must
    // match what the cell was given.
    place(incoming, QVBubbleMessageCell::neededHeightForText(QStringLiteral("老师好，孩子今天有点咳嗽，麻烦多喝水"), true, true));
    auto *outgoing = new QVBubbleMessageCell(1, 1, 1, 0, false, QStringLiteral("b"));
    outgoing->setMessage(QStringLiteral("好的，会提醒他"));
    outgoing->setAvatarImage(face);
    place(outgoing, QVBubbleMessageCell::neededHeightForText(QStringLiteral("好的，会提醒他"), false, true));
    auto *image = new QVBubbleMessageCell(0, 2, 2, 1, false, QStringLiteral("c"));
    image->imageV()->backImage()->setImage(
        platform::Image::fromData(testsupport::imageBytes(QColor(240, 180, 90), QSize(180, 180))));
    place(image, QVBubbleMessageCell::neededHeightForImage(false, false));
    auto *voice = new QVBubbleMessageCell(1, 0, 2, 2, false, QStringLiteral("d"));
    voice->setVoice(QStringLiteral("http://127.0.0.1/voice/a.mp3"));
    voice->setVoiceTime(QStringLiteral("12"));
    place(voice, QVBubbleMessageCell::neededHeightForVoice(false, false));

    // The label adds the seconds mark itself; setVoiceTime takes the bare number.
    EXPECT_EQ(voice->imageV()->timeLabel()->text(), QStringLiteral("12\""));
    EXPECT_EQ(incoming->avatarImageView()->frame(), QRectF(8.5, 16, 53, 53));
    EXPECT_EQ(outgoing->avatarImageView()->frame().x(), outgoing->contentView()->bounds().width() - 42);
    EXPECT_EQ(image->avatarImageView(), nullptr);
    const platform::Image circle = QVBubbleMessageCell::circleImageWithSize(face, 50);
    // The circle comes out larger than the size asked for: 50 x 1.15 + 2 = 59.5 points, with half
    // a point allowed for rounding to pixels.
    EXPECT_NEAR(circle.size().width(), 50 * 1.15 + 2, 0.5);
    testsupport::screenshot(&list, QStringLiteral("chat-bubbles"));
}

TEST(ChatSounds, PlayOnlyWhenTheFileExists)
{
    EXPECT_TRUE(QFile::exists(QVMessageSoundEffect::soundPath(QStringLiteral("messageSent"), QStringLiteral("aiff"))));
    EXPECT_TRUE(QFile::exists(QVMessageSoundEffect::soundPath(QStringLiteral("messageReceived"), QStringLiteral("aiff"))));
    // A missing file is reported by the return value, so a caller may ask for a sound that is not
    // there.
    EXPECT_FALSE(QVMessageSoundEffect::playSoundWithName(QStringLiteral("nothing"), QStringLiteral("aiff")));
}

} // namespace

namespace {

class ComposerUndoTest : public ChatScreenTest {};

// A composer emptied by ⌫ gets back the last character erased at the first ctrl+z, whatever
// the bar did as the text went (it shrinks to one line as the last character goes).
TEST_F(ComposerUndoTest, OneUndoBringsBackTheLastCharacterErased)
{
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    // Plain letters, a surrogate pair, a joined family with a flag, and seven lines that make the
    // bar grow and shrink again on the way back.
    const QStringList typedTexts{QStringLiteral("ab"), QStringLiteral("好😀"), QStringLiteral("👨‍👩‍👧‍👦🇨🇳"),
                                 QStringLiteral("一\n二\n三\n四\n五\n六\n七")};
    for (const QString &typed : typedTexts) {
        SCOPED_TRACE(typed.toStdString());
        const QStringList clusters = testsupport::typedClusters(typed);
        for (const QString &piece : clusters) {
            text->insertText(piece);
            testsupport::spin();
        }
        // One backspace per visible character must empty the field, even where a character spans
        // many code units.
        for (qsizetype i = 0; i < clusters.size(); ++i) {
            text->deleteBackward();
            testsupport::spin();
        }
        ASSERT_TRUE(text->text().isEmpty()) << text->text().toStdString();
        testsupport::pressKey(Qt::Key_Z, Qt::ControlModifier);
        testsupport::spin();
        // The last character erased is the first one typed: "ab" loses b, then a, and one undo
        // brings a back. An undo that restores more than that also passes.
        EXPECT_TRUE(text->text().startsWith(clusters.first())) << "after one ctrl+z: " << text->text().toStdString();
        chat->finishSend();
        testsupport::spin();
    }
}

} // namespace
namespace {

class ComposerWideClusterTest : public ChatScreenTest {};

// Thousands of people joined into one character show in the field, clipped to its line, as the
// list's bubble shows them once sent.
TEST_F(ComposerWideClusterTest, AChainOfPeoplePastedShowsInTheField)
{
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    // 2000 two-unit emoji with 1999 joiners between them: 5999 UTF-16 units that form a single
    // character with no place to break.
    const QString chain = QStringList(2000, QStringLiteral("👩")).join(QChar(0x200D));
    testsupport::pasteSeconds(text, chain);
    ASSERT_TRUE(text->text() == chain);
    QWidget *area = text->editor()->viewport();
    const QImage shot = area->grab().toImage();
    testsupport::screenshot(bar, QStringLiteral("composer-people-chain"));
    // Emoji are drawn in strong colours, so counting saturated pixels tells a drawn picture from
    // an empty field or plain dark text.
    EXPECT_GT(testsupport::saturatedPixels(shot, shot.rect()), 200) << "the field shows nothing of its text";
    EXPECT_TRUE(area->rect().contains(text->editor()->cursorRect().center()));
}

// Lines the editor of `text` lays its text out in.
int composerShownLines(QVDismissiveTextView *text)
{
    QTextDocument *document = text->editor()->document();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Called for its effect: the plain text layout sets out a block only when asked for its
        // rectangle, and until then its line count may be missing.
        document->documentLayout()->blockBoundingRect(block);
        lines += block.layout()->lineCount();
    }
    return lines;
}

// After each edit the bar is as tall as the same text pasted into an empty composer makes it,
// its editor shows the lines the text holds, and no line of it is drawn below the field's
// rounded outline.
TEST_F(ComposerWideClusterTest, TheBarIsAsTallAsItsTextAfterEveryEdit)
{
    const QString chain = QStringList(2000, QStringLiteral("👩")).join(QChar(0x200D));
    // Each edit starts from an emptied, settled composer. Between them they cover growing,
    // shrinking, text too wide to wrap and a view scrolled away from its end.
    const struct {
        const char *name;
        std::function<void(QVDismissiveTextView *)> edit;
    } edits[] = {
        {"a chain, x, ⌫", [&](QVDismissiveTextView *text) {
             testsupport::pasteSeconds(text, chain);
             text->insertText(QStringLiteral("x"));
             testsupport::spin();
             text->deleteBackward();
         }},
        {"a chain, x", [&](QVDismissiveTextView *text) {
             testsupport::pasteSeconds(text, chain);
             text->insertText(QStringLiteral("x"));
         }},
        {"a long text, ⌫ to a line", [&](QVDismissiveTextView *text) {
             testsupport::pasteSeconds(text, QStringLiteral("字").repeated(200));
             testsupport::spin();
             // Leaves 5 of the 200 characters, so the bar has to come all the way down from
             // several lines to one.
             for (int i = 0; i < 195; ++i)
                 text->deleteBackward();
         }},
        {"three lines", [&](QVDismissiveTextView *text) { text->insertText(QStringLiteral("一\n二\n三")); }},
        {"a long text", [&](QVDismissiveTextView *text) { testsupport::pasteSeconds(text, QStringLiteral("字").repeated(400)); }},
        {"a long text read from its start", [&](QVDismissiveTextView *text) {
             testsupport::pasteSeconds(text, QStringLiteral("字").repeated(400));
             testsupport::spin();
             text->editor()->moveCursor(QTextCursor::Start);
         }},
    };
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    // Taken at one line as the reference: the difference between the field's height and the bar's
    // must be the same after each edit.
    const double fieldBelowBar = text->frame().height() - bar->frame().height();
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        chat->finishSend();
        ASSERT_TRUE(testsupport::composerSettled());
        edit.edit(text);
        testsupport::spin();
        ASSERT_TRUE(testsupport::composerSettled());
        testsupport::spin();
        const double height = bar->frame().height();
        const int lines = composerShownLines(text);
        // Kept so that the same text can be pasted afresh below and its height and line count
        // compared.
        const QString typed = text->text();
        testsupport::screenshot(bar, QStringLiteral("composer-after-") + QString::fromUtf8(edit.name));
        // The field grows and shrinks with the bar.
        EXPECT_EQ(text->frame().height() - height, fieldBelowBar);
        // What shows of each line lies inside the outline's line.
        const double inside = bar->frame().height() - QVMessagesView::inputFieldOutlineInsets().bottom();
        QPlainTextEdit *editor = text->editor();
        // The part of the editor that can be seen, in the bar's coordinates. Lines scrolled out of
        // it are not drawn and must not be judged.
        const QRect area = QRect(editor->viewport()->mapTo(bar, QPoint(0, 0)), editor->viewport()->size())
                               .intersected(bar->rect());
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                QTextCursor at(block);
                at.setPosition(block.position() + line.textStart());
                // The cursor rectangle at a line's first character gives the line's top in
                // viewport coordinates, which are then moved into the bar's.
                const QRect top = editor->cursorRect(at).translated(editor->viewport()->mapTo(bar, QPoint(0, 0)));
                // A strip one pixel wide and as tall as the line is enough, as only the lower edge
                // matters. It is empty for a line out of sight.
                const QRect shown = QRect(top.left(), top.top(), 1, qCeil(line.height())).intersected(area);
                if (!shown.isEmpty()) {
                    // QRect::bottom() is the last row inside the rectangle, one less than top plus
                    // height, hence the added 1.
                    EXPECT_LE(shown.bottom() + 1, inside) << "line " << i << " drawn below the outline";
                }
            }
        }

        // The second half of the comparison: an emptied composer given the same text in one paste
        // has to reach the same height and number of lines as the edits did.
        chat->finishSend();
        ASSERT_TRUE(testsupport::composerSettled());
        testsupport::pasteSeconds(text, typed);
        ASSERT_TRUE(testsupport::composerSettled());
        EXPECT_EQ(height, bar->frame().height());
        EXPECT_EQ(lines, composerShownLines(text));
    }
    chat->finishSend();
}

} // namespace

namespace {

using ComposerKeyCostTest = ChatScreenTest;

// A key in the composer costs what a key in ten characters costs, whatever it holds after a
// paste: the editor lays out the block it changed and the bar measures no further than it grows.
TEST_F(ComposerKeyCostTest, AKeyCostsWhatItCostsInTenCharactersWhateverThePasteHeld)
{
    openKeyboard();
    QVDismissiveTextView *text = bar->textView();
    // A key typed at the end of `held`, pasted into the emptied composer, as a person types.
    const auto keyAfter = [&](const QString &held) {
        // Only the key is timed; clearing and pasting come first and are left out of the figure.
        // The text is copied into the measure because it runs after this call returns.
        return std::function<double()>([&, held] {
            chat->finishSend();
            testsupport::spin();
            testsupport::pasteSeconds(text, held);
            EXPECT_TRUE(text->text() == held) << "kept " << text->text().size() << " units of " << held.size();
            return testsupport::keySeconds(text);
        });
    };
    const QString ten = QStringLiteral("a").repeated(10);
    for (const testsupport::PastedKind &kind : testsupport::pastedKinds()) {
        SCOPED_TRACE(kind.name);
        const QString whole = kind.text(kind.count);
        // In turns with the key after ten letters; below 4 ms a cost is too small to weigh (the
        // clock's grain, a stray allocation).
        const std::vector<double> least = testsupport::leastOfTurns({keyAfter(ten), keyAfter(whole)});
        // If a key after ten letters takes 1 ms it counts as 4, so with a shaping factor of 1 a
        // key in the full text must stay below 12 ms.
        EXPECT_LT(std::max(least[1], 0.004), 3 * kind.shaping * std::max(least[0], 0.004))
            << "a key after " << whole.size() << " units";
    }
    chat->finishSend();
}

} // namespace
