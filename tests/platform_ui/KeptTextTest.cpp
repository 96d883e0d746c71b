// The views that show text keep it laid out: a paint of an unchanged view lays nothing out; a
// new text (a badge, the clock's next minute, another index title, a key's label, the next
// day) is laid out once and shows; a tab's badge is as wide as its text as laid out.
#include "support/TestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Font.h"
#include "platform/ui/KeyboardPanel.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/SectionIndexBar.h"
#include "platform/ui/StatusBarView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextLayout.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// Frames are given in points and pictures are read in pixels, two of them to a point.
// Screenshot::grab and the tests' own arithmetic share this one number, so a place found in a
// picture stays comparable with a place in the view.
constexpr qreal kKeptTextScale = 2;

// One paint of the view, as the phone shows it.
QImage keptTextPaint(View &view)
{
    return Screenshot::grab(&view, kKeptTextScale);
}

// The pixels that hold a rectangle given in points. toAlignedRect rounds outwards, so a pixel only
// partly covered is included: (130, 0) sized 60 by 20 becomes (260, 0) sized 120 by 40.
QRect keptTextPixels(const QRectF &points)
{
    return QRectF(points.topLeft() * kKeptTextScale, points.size() * kKeptTextScale).toAlignedRect();
}

// One item for each badge. The items share one title, so the badges are the only text that tells
// them apart.
std::unique_ptr<TabBar> keptTextTabBar(const QStringList &badges)
{
    auto bar = std::make_unique<TabBar>();
    bar->setFrame(QRectF(0, 0, 320, TabBar::kHeight));
    QList<TabBarItem *> items;
    for (const QString &badge : badges) {
        auto *item = new TabBarItem(QStringLiteral("消息"), {}, {}, bar.get());
        item->setBadgeValue(badge);
        items << item;
    }
    bar->setItems(items);
    return bar;
}

// The letters from 'A' up to and including `last`: 'E' gives five titles, 'F' the same five and
// one more.
QStringList keptTextLetters(char last)
{
    QStringList letters;
    for (char c = 'A'; c <= last; ++c)
        letters << QString(QChar(c));
    return letters;
}

// Each channel must lie within 23 of the pill's colour, so an edge pixel that blends far into what
// lies behind counts as outside. Alpha isn't looked at.
bool keptTextIsPill(QRgb pixel)
{
    const QColor pill = Color::destructive();
    return qAbs(qRed(pixel) - pill.red()) < 24 && qAbs(qGreen(pixel) - pill.green()) < 24
           && qAbs(qBlue(pixel) - pill.blue()) < 24;
}

// The application's clock, set by the test: a pinned time, or one that runs on from it.
class KeptText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock belongs to the shared application while its first function reads this fixture
        // through `this`. TearDown must therefore put the system clock back before the fixture
        // goes.
        Application::shared().setClock({[this] { return now(); }, [] { return qint64(0); },
                                        [] { return QByteArray("Asia/Shanghai"); }});
    }
    void TearDown() override { Application::shared().setClock(Application::Clock::system()); }

    QDateTime now() const { return running ? pinned.addMSecs(sincePinned.elapsed()) : pinned; }
    // now() reads the timer only when `running` is set, so the timer is started first. From
    // 9:41:59, 1500 ms later now() gives 9:42:00.5.
    void runFrom(const QDateTime &time)
    {
        pinned = time;
        sincePinned.start();
        running = true;
    }

    QDateTime pinned = QDateTime(QDate(2026, 3, 14), QTime(9, 41));
    QElapsedTimer sincePinned;
    bool running = false;
};

} // namespace

// Compares readings of the running count TextLayout::layoutsMade(). Only differences matter, so
// layouts made earlier in the same process don't disturb the result.
TEST_F(KeptText, APaintLaysOutNothingAndANewTextIsLaidOutOnceAndShows)
{
    struct Case {
        const char *what;
        std::function<std::unique_ptr<View>()> make;
        // Gives the view a new text; none where its text never changes.
        std::function<void(View &)> change;
        // How many texts the change makes new, and where they show (points).
        int newTexts = 0;
        // Empty where `change` is empty. The loop leaves such a case before calling it, as calling
        // an empty std::function throws.
        std::function<QRectF(View &)> where;
    };
    // The status bar's change doesn't touch the view at all: it moves the pinned clock on by 60
    // seconds, and the next paint has to notice.
    const Case cases[] = {
        {"tab bar: a new badge",
         [] { return keptTextTabBar({QStringLiteral("1"), QStringLiteral("😀")}); },
         [](View &view) { static_cast<TabBar &>(view).items().first()->setBadgeValue(QStringLiteral("2")); }, 1,
         [](View &view) { return QRectF(static_cast<TabBar &>(view).itemRect(0).center().x() + 6, 1, 18, 18); }},
        {"status bar: the next minute",
         [] { return std::make_unique<StatusBarView>(); },
         [this](View &) { pinned = pinned.addSecs(60); }, 1,
         [](View &) { return QRectF(130, 0, 60, 20); }},
        {"section index: one more title",
         [] {
             // The strip compared for this case is the place of the sixth title. Six rows of 14
             // points centred in 420 start at 210 - 42 = 168, so the sixth spans 238 to 252, which
             // is height / 2 + 2 * 14.
             auto bar = std::make_unique<SectionIndexBar>();
             bar->setFrame(QRectF(0, 0, SectionIndexBar::kWidth, 420));
             bar->setTitles(keptTextLetters('E'));
             return bar;
         },
         [](View &view) { static_cast<SectionIndexBar &>(view).setTitles(keptTextLetters('F')); }, 1,
         [](View &view) { return QRectF(0, view.bounds().height() / 2 + 2 * 14, SectionIndexBar::kWidth, 14); }},
        {"date picker: the next day, a new text in each row of the day column",
         [] {
             // Moving the date by one day shifts the whole day column, so seven texts are expected
             // to be new instead of one.
             auto picker = std::make_unique<DatePicker>(QRectF(0, 0, 320, 216));
             picker->setDate(QDate(2015, 3, 9));
             return picker;
         },
         [](View &view) { static_cast<DatePicker &>(view).setDate(QDate(2015, 3, 10)); }, 7,
         [](View &) { return QRectF(224, 90, 96, 36); }},
        {"keyboard: a new return key title",
         [] {
             auto panel = std::make_unique<KeyboardPanel>();
             panel->setFrame(QRectF(0, 0, 320, 216));
             return panel;
         },
         [](View &view) { static_cast<KeyboardPanel &>(view).setReturnTitle(QStringLiteral("完成")); }, 1,
         [](View &view) { return static_cast<KeyboardPanel &>(view).returnKeyRect(); }},
        {"table cell: the detail button's i",
         [] {
             // This cell gets no text from the test, only its accessory, so the one thing checked
             // is that repainting it adds no layout.
             auto cell = std::make_unique<TableViewCell>();
             cell->setFrame(QRectF(0, 0, 320, 44));
             cell->setAccessoryType(TableViewCell::Accessory::DetailDisclosureButton);
             return cell;
         },
         {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The status bar's case moves the pinned time on, so it is set again for whichever case
        // comes next.
        pinned = QDateTime(QDate(2026, 3, 14), QTime(9, 41));
        const std::unique_ptr<View> view = c.make();
        // Read after the view is made: the rise has to come from the paint itself, not from
        // building the view.
        const quint64 beforeFirstPaint = TextLayout::layoutsMade();
        keptTextPaint(*view);
        const quint64 laidOut = TextLayout::layoutsMade();
        EXPECT_GT(laidOut, beforeFirstPaint) << "the first paint draws the view's text from its layout";
        const QImage before = keptTextPaint(*view);
        keptTextPaint(*view);
        EXPECT_EQ(TextLayout::layoutsMade(), laidOut) << "a paint of an unchanged view lays out nothing";
        if (!c.change)
            continue;

        c.change(*view);
        const QImage after = keptTextPaint(*view);
        // Counted from before the change, so layouts made by the setter and by the paint both add
        // up here. An unchanged text laid out again would push the difference over newTexts.
        EXPECT_EQ(TextLayout::layoutsMade() - laidOut, quint64(c.newTexts));
        keptTextPaint(*view);
        keptTextPaint(*view);
        EXPECT_EQ(TextLayout::layoutsMade() - laidOut, quint64(c.newTexts)) << "the new text is laid out once";
        // The rectangle is asked for after the change and cuts both pictures, so they are compared
        // at the same place.
        const QRect shown = keptTextPixels(c.where(*view));
        EXPECT_NE(before.copy(shown), after.copy(shown)) << "the new text shows";
    }
}

TEST_F(KeptText, TheStatusBarShowsTheNextMinuteWhenItComesWithNothingElseRepainting)
{
    // One second before the minute turns, so the wait below is short: 3000 ms leaves two seconds
    // to spare.
    runFrom(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 59)));
    const quint64 beforeShown = TextLayout::layoutsMade();
    StatusBarView bar;
    bar.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return TextLayout::layoutsMade() > beforeShown; }));
    const quint64 laidOut = TextLayout::layoutsMade();
    // Holds the test to its premise that the first layout belongs to minute 41. Had the minute
    // already turned, there would be no further change to wait for.
    ASSERT_EQ(now().time().minute(), 41);
    // Only a paint reads the clock, so the new minute's layout is the bar's own repaint.
    EXPECT_TRUE(testsupport::waitFor([&] { return TextLayout::layoutsMade() > laidOut; },
                                     std::chrono::milliseconds(3000)));
    EXPECT_EQ(now().time().minute(), 42);
}

TEST(TabBarBadge, ThePillIsAsWideAsItsTextAsLaidOutAndHoldsItInItsMiddle)
{
    for (const QString &badge : {QStringLiteral("1"), QStringLiteral("99"), QStringLiteral("999+"), QStringLiteral("😀")}) {
        SCOPED_TRACE(badge.toStdString());
        const std::unique_ptr<TabBar> bar = keptTextTabBar({badge});
        const QImage picture = keptTextPaint(*bar).convertToFormat(QImage::Format_ARGB32);
        const qreal textWidth = TextLayout::measure(badge, Font::system(11), 0, TextLayout::Wrap::None).width();
        const qreal pillLeft = bar->itemRect(0).center().x() + 6;
        // The text gets 10 points of room in all, but the pill is never narrower than 18: a text 6
        // wide gives 18, one 24 wide gives 34.
        const qreal pillWidth = qMax<qreal>(18, textWidth + 10);

        // The pill across its middle row: from its first to its last pixel of the pill's red.
        const int middle = int(10 * kKeptTextScale);
        // Only the outermost red pixels are kept, so text that interrupts the red in this row does
        // no harm. Without any red, `first` stays -1 and the assertion below stops the test.
        int first = -1, last = -1;
        for (int x = 0; x < picture.width(); ++x) {
            if (keptTextIsPill(picture.pixel(x, middle))) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        ASSERT_GE(first, 0);
        EXPECT_NEAR(first / kKeptTextScale, pillLeft, 0.5);
        // `last` is the pixel itself, so its right edge is one further: pixels 10 to 45 run from 5
        // to 23 points, 18 wide.
        EXPECT_NEAR((last + 1) / kKeptTextScale, pillLeft + pillWidth, 0.5);

        // The text: what is not the pill's red between its round ends, centred in it.
        int inkLeft = picture.width(), inkRight = -1;
        // Ten points of height around the middle, and 4 points kept off either end, as the
        // background beside the round ends would otherwise be taken for text.
        for (int y = int(5 * kKeptTextScale); y < int(15 * kKeptTextScale); ++y) {
            for (int x = first + int(4 * kKeptTextScale); x <= last - int(4 * kKeptTextScale); ++x) {
                if (!keptTextIsPill(picture.pixel(x, y))) {
                    inkLeft = qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                }
            }
        }
        // The bounds start crossed, at the picture's width and -1, so a pill without any text
        // fails here.
        ASSERT_GE(inkRight, inkLeft);
        // The same one-pixel step to the right edge: text in pixels 20 to 29 has its middle at 25
        // pixels, or 12.5 points.
        EXPECT_NEAR((inkLeft + inkRight + 1) / 2.0 / kKeptTextScale, pillLeft + pillWidth / 2, 1.0);
        EXPECT_LE((inkRight - inkLeft + 1) / kKeptTextScale, textWidth + 1);
    }
}
