/*
 * These tests pin down what small helper classes do that callers can observe: device names, phone
 * and message links, contact cards, cache clearing, alerts, touch highlighting, colours and line
 * parsing. The ToolClass tests share process-wide state (the reported machine, the recorded links,
 * the progress HUD), which their fixture prepares before a test and puts back after it. Results
 * are read from that state or from files in the sandbox. Alerts and fades advance while the event
 * loop runs, so tests involving them wait for a condition before going on.
 */
#include "core/foundation/Analyse.h"
#include "core/foundation/Globle.h"
#include "core/foundation/KeyValuePair.h"
#include "core/foundation/ToolClass.h"
#include "core/foundation/UICustomAlertView.h"
#include "core/foundation/UIDeviceHardware.h"
#include "core/foundation/UITouchView.h"

#include "support/TestSupport.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <thread>

namespace {

using testsupport::SandboxTest;

TEST(UIDeviceHardware, MarketingNames)
{
    // An identifier without a marketing name comes back unchanged, as "iPhone6,1" does, and an
    // empty one stays empty, so a caller gets text it can show without testing for a miss.
    const std::pair<const char *, const char *> cases[] = {
        {"iPhone4,1", "iPhone 4S"}, {"x86_64", "Simulator"}, {"i386", "Simulator"},
        {"iPad2,2", "iPad 2 (GSM)"}, {"iPhone6,1", "iPhone6,1"}, {"", ""},
    };
    for (const auto &[id, name] : cases)
        EXPECT_EQ(UIDeviceHardware::platformStringForIdentifier(QString::fromLatin1(id)), QString::fromLatin1(name)) << id;
}

// One machine identifier and whether that device may phone. A true `opens` stands for two links,
// one from the call and one from the message, a false one for none.
struct CallCase {
    const char *machine;
    bool opens;
};

// The machine, the recorded links and the HUD outlive a test, so values left behind would show up
// in the next test's expectations.
class ToolClassTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        platform::UrlOpener::setRecording(true);
        platform::UrlOpener::clearRecorded();
    }
    void TearDown() override
    {
        platform::Device::reset();
        // Dismissing may leave a fade running, so hidden and "no animation running" are waited for
        // together before the sandbox is torn down.
        platform::ProgressHUD::dismiss();
        // Leave no fade running into the next test or the end of the run.
        testsupport::waitFor([] { return !platform::ProgressHUD::isVisible() && platform::Animation::runningCount() == 0; });
        platform::UrlOpener::clearRecorded();
        SandboxTest::TearDown();
    }
};

TEST_F(ToolClassTest, CallsAndMessagesOnlyFromDevicesThatCanPhone)
{
    const CallCase cases[] = {{"iPad1,1", true}, {"iPhone6,1", true}, {"iPod4,1", false}, {"x86_64", false}, {"iPad2,3", false}};
    auto tool = ToolClass::toolClass();
    for (const auto &c : cases) {
        platform::Device::setMachine(QString::fromLatin1(c.machine));
        // Emptied for each machine, so that the count of 2 or 0 belongs to this machine and is not
        // a running total.
        platform::UrlOpener::clearRecorded();
        tool->makePhoneCallWithPhoneNumber(QStringLiteral("13800000000"));
        tool->makePhoneSmsWithPhoneNumber(QStringLiteral("13800000000"));
        EXPECT_EQ(platform::UrlOpener::recorded().size(), c.opens ? 2 : 0) << c.machine;
        // Both refusals write to the same HUD and the message attempt comes second, so its text is
        // the one still there.
        if (!c.opens) {
            EXPECT_EQ(platform::ProgressHUD::status(), QStringLiteral("当前设备不能发短信!")) << c.machine;
        }
    }
    // The call refusal was overwritten inside the loop, so a call is made by itself here to see
    // its own text.
    platform::Device::setMachine(QStringLiteral("iPod4,1"));
    tool->makePhoneCallWithPhoneNumber(QStringLiteral("1"));
    EXPECT_EQ(platform::ProgressHUD::status(), QStringLiteral("当前设备不能打电话!"));
}

TEST_F(ToolClassTest, NumbersCannotChangeTheUrl)
{
    // Digits, `+`, `*` and `#` pass through as dialling characters, while a space becomes %20.
    EXPECT_EQ(ToolClass::encodedNumber(QStringLiteral("+86 138*0#1")), QStringLiteral("+86%20138*0#1"));
    // Letters are escaped as well, not just URL punctuation: `b` becomes %62 and `x` %78, and the
    // leading digit 1 is all that stays as typed.
    EXPECT_EQ(ToolClass::encodedNumber(QStringLiteral("1?b=x&/")), QStringLiteral("1%3F%62%3D%78%26%2F"));
    // Other characters are escaped byte by byte in UTF-8, so this one character gives three
    // escapes.
    EXPECT_EQ(ToolClass::encodedNumber(QStringLiteral("班")), QStringLiteral("%E7%8F%AD"));

    // No machine is set in this test, so it relies on the default device being one that can phone.
    // The links are expected in the order of the calls.
    auto tool = ToolClass::toolClass();
    tool->makePhoneSmsWithPhoneNumber(QStringLiteral("13800000000"));
    tool->makePhoneCallWithPhoneNumber(QStringLiteral("+8613800000000"));
    EXPECT_EQ(platform::UrlOpener::recorded(),
              (QList<QUrl>{QUrl(QStringLiteral("sms:13800000000")), QUrl(QStringLiteral("tel:+8613800000000"))}));

    // A number carrying URL syntax never reaches the opener as a query or a path.
    platform::UrlOpener::clearRecorded();
    tool->makePhoneSmsWithPhoneNumber(QStringLiteral("10086?body=hi/../x"));
    // Fatal on a mismatch, because `first()` below must not be called on an empty list.
    ASSERT_EQ(platform::UrlOpener::recorded().size(), 1);
    const QUrl url = platform::UrlOpener::recorded().first();
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
    // Decoding the path gives the whole input back: the number is escaped, with nothing cut off or
    // dropped.
    EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("10086?body=hi/../x"));
}

TEST_F(ToolClassTest, AddedContactIsAVCardAndSuccessIsReportedOnlyThen)
{
    auto tool = ToolClass::toolClass();
    // An invalid variant leaves the HUD hidden: neither success nor failure is reported.
    tool->addContactToListWithInfomation(QVariant());
    EXPECT_FALSE(platform::ProgressHUD::isVisible());

    // The name holds a semicolon, which separates fields in a vCard, and a line break followed by
    // the card's end marker. The telephone is passed as an integer to show that a number is
    // accepted as well as text.
    tool->addContactToListWithInfomation(QVariantMap{{QStringLiteral("companyname"), QStringLiteral("阳光幼儿园")},
                                                     {QStringLiteral("contactman"), QStringLiteral("王;老师\nEND:VCARD")},
                                                     {QStringLiteral("tel"), 13800000000LL},
                                                     {QStringLiteral("address"), QStringLiteral("花园路1号")}});
    EXPECT_EQ(platform::ProgressHUD::status(), QStringLiteral("联系人添加成功"));
    const QDir book(platform::Sandbox::library() + QStringLiteral("/AddressBook"));
    const QStringList cards = book.entryList({QStringLiteral("*.vcf")}, QDir::Files);
    ASSERT_EQ(cards.size(), 1);
    QFile file(book.filePath(cards.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString card = QString::fromUtf8(file.readAll());
    // The contact's name fills the first part of N and the company the second. The semicolon gains
    // a backslash and the line break becomes the two characters `\n`, so the name stays one part
    // on one line.
    EXPECT_TRUE(card.contains(QStringLiteral("N:王\\;老师\\nEND:VCARD;阳光幼儿园;;;\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("TEL;TYPE=MAIN:13800000000\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("ADR;TYPE=WORK:;;花园路1号;;;;\r\n")));
    const QStringList lines = card.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // `count` compares whole lines, so the same words inside the N line do not match and the
    // card's own last line is the single hit.
    EXPECT_EQ(lines.count(QStringLiteral("END:VCARD")), 1);
    EXPECT_EQ(lines.size(), 7) << "the contact's texts add no lines";

    // No folder can be made where a file stands: the failure is reported, not a success.
    QDir(book).removeRecursively();
    // The folder had to go first, since a directory cannot be opened for writing as a file.
    QFile blocker(book.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    tool->addContactToListWithInfomation(QVariantMap{{QStringLiteral("tel"), QStringLiteral("1")}});
    EXPECT_EQ(platform::ProgressHUD::kind(), platform::ProgressHUD::Kind::Error);
    EXPECT_NE(platform::ProgressHUD::status(), QStringLiteral("联系人添加成功"));
}

TEST_F(ToolClassTest, ClearCacheEmptiesTheCachesFolder)
{
    // The file lies two folders down, so clearing has to descend to remove it. The caches folder
    // itself must survive, empty even of hidden entries.
    QDir().mkpath(platform::Sandbox::caches() + QStringLiteral("/Data/deep"));
    QFile f(platform::Sandbox::caches() + QStringLiteral("/Data/deep/x"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ToolClass::toolClass()->clearCache();
    EXPECT_TRUE(QDir(platform::Sandbox::caches()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(platform::Sandbox::caches()).exists());
    EXPECT_EQ(platform::ProgressHUD::status(), QStringLiteral("亲,缓存清理完毕!"));
}

TEST(UICustomAlertView, ShowsOnTheNextTurnWithTheDelegateInPlace)
{
    UICustomAlertView *alert = UICustomAlertView::showAlert(QStringLiteral("班级已切换"));
    ASSERT_NE(alert, nullptr);
    // The alert is handed back before it shows, which leaves the caller the rest of this turn to
    // set it up. It appears once `waitFor` lets the event loop run.
    EXPECT_FALSE(alert->isShowing());
    // With a message alone, the title and the single button take these default texts.
    EXPECT_EQ(alert->title(), QStringLiteral("Note"));
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("I Know")});
    ASSERT_TRUE(testsupport::waitFor([&] { return alert->isShowing(); }));
    alert->dismissWithClickedButtonIndex(0, false);

    UICustomAlertView *choice = UICustomAlertView::showAlert(QStringLiteral("t"), QStringLiteral("m"),
                                                             QStringList{QStringLiteral("确定"), QStringLiteral("取消")});
    EXPECT_EQ(choice->buttonTitles(), (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    // Passing button titles marks none of them as the cancel button, whatever the text says, hence
    // -1.
    EXPECT_EQ(choice->cancelButtonIndex(), -1);
    ASSERT_TRUE(testsupport::waitFor([&] { return choice->isShowing(); }));
    choice->dismissWithClickedButtonIndex(0, false);

    // A worker gets null because its alert is made later on the main thread. `join` blocks that
    // thread, so `showAlert` must not wait for it, or both would hang.
    std::thread([] { EXPECT_EQ(UICustomAlertView::showAlert(QStringLiteral("from a worker")), nullptr); }).join();
    ASSERT_TRUE(testsupport::waitFor([] {
        // There is no pointer to hold, so the alert is recognised by its message. The empty check
        // guards `last()`.
        const auto alerts = platform::AlertView::visibleAlerts();
        return !alerts.isEmpty() && alerts.last()->message() == QStringLiteral("from a worker");
    }));
    platform::AlertView::visibleAlerts().last()->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(testsupport::waitFor(
        [] { return platform::AlertView::visibleAlerts().isEmpty() && platform::Animation::runningCount() == 0; }));
}

TEST(UITouchView, HighlightsTheWholeTree)
{
    UITouchView touch(QRectF(0, 0, 100, 100));
    auto *button = new platform::Button(QRectF(0, 0, 10, 10));
    auto *holder = new platform::View(QRectF(0, 20, 50, 50));
    auto *label = new platform::Label(QRectF(0, 0, 10, 10));
    touch.addSubview(button);
    touch.addSubview(holder);
    holder->addSubview(label);
    // Every way a press ends takes the highlight off again, a press taken over by a scroll too.
    for (const auto end : {platform::Control::Event::TouchUpInside, platform::Control::Event::TouchUpOutside,
                           platform::Control::Event::TouchCancel}) {
        SCOPED_TRACE(int(end));
        // Pressed anew for each ending, so that every release starts from a highlighted view.
        touch.sendActions(platform::Control::Event::TouchDown);
        EXPECT_TRUE(touch.isHighlighted());
        EXPECT_TRUE(button->isHighlighted());
        touch.sendActions(end);
        EXPECT_FALSE(touch.isHighlighted());
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST(SmallHelpers, PairsColoursAndLineParsing)
{
    // Numbers are stored as text on both sides: the key -3 becomes "-3" and the value 12 becomes
    // "12".
    const KeyValuePair pair = KeyValuePair::pairWithNumKey(-3, 12);
    EXPECT_EQ(pair.key(), QStringLiteral("-3"));
    EXPECT_EQ(pair.value(), QVariant(QStringLiteral("12")));
    EXPECT_EQ(KeyValuePair::pairWithKey(QStringLiteral("k"), qint64(7)).value(), QVariant(QStringLiteral("7")));

    // Six hex digits are read as red, green and blue, with an optional 0x: FF8000 gives 255, 128,
    // 0. Reading stops at the first character that is not a hex digit, so "12zz" yields 0x12 in
    // blue, while a leading `#` or a null text yields black.
    const std::pair<QString, QColor> colours[] = {
        {QStringLiteral("FF8000"), QColor(255, 128, 0)}, {QStringLiteral("0x00FF00"), QColor(0, 255, 0)},
        {QStringLiteral("#FF8000"), QColor(0, 0, 0)}, {QString(), QColor(0, 0, 0)},
        {QStringLiteral("12zz"), QColor(0, 0, 0x12)},
    };
    for (const auto &[text, colour] : colours)
        EXPECT_EQ(Globle::colorFromHexRGB(text), colour) << text.toStdString();
    EXPECT_EQ(&Globle::shareInstance(), &Globle::shareInstance());

    Analyse analyse;
    // `changeResultString` looks for the line whose name before the equals sign is `keyString` and
    // decodes the rest as JSON into `outDict`. Spaces around the name are allowed and a line
    // without an equals sign is passed over.
    analyse.inString = QStringLiteral("a = 1\nb=[1,2]\nno equals here\n");
    analyse.keyString = QStringLiteral("b");
    analyse.changeResultString();
    EXPECT_EQ(analyse.outDict, QVariant(QVariantList{1, 2}));
    // A key that is not found resets `outDict`, so the list from the previous run does not linger.
    analyse.keyString = QStringLiteral("c");
    analyse.changeResultString();
    EXPECT_FALSE(analyse.outDict.isValid());
    // The first `b` line fails to decode, yet the search goes on to the second, whose surrounding
    // tabs and spaces are ignored.
    analyse.inString = QStringLiteral("b = {not json\nb=\t{\"k\": true} \t");
    analyse.keyString = QStringLiteral("b");
    analyse.changeResultString();
    EXPECT_EQ(analyse.outDict.toMap().value(QStringLiteral("k")), QVariant(true)) << "a later line replaces the earlier";
}

} // namespace
