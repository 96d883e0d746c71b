/*
 * Exercises the shared share service from three sides: how per-target variants merge with the main
 * content, how a share reports its progress, and which incoming URLs it claims. The fixture resets
 * the service, connects five targets and collects what the result handler hears in `reports`. A
 * share started directly or from the sheet reports Begin and then its outcome once the event loop
 * runs, so tests wait for two entries, whereas cancelling the sheet gives a single report at once.
 * URLs opened by SMS and mail shares are read back from UrlOpener's record, which is cleared
 * around each test.
 */
#include "platform/foundation/UrlOpener.h"
#include "platform/services/ShareSdk.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "support/TestSupport.h"

#include <QUrlQuery>

using platform::ShareContent;
using platform::ShareSdk;
using platform::ShareSheet;
using platform::ShareSheetItem;
using platform::ShareState;
using platform::ShareTarget;

namespace {

struct Report {
    ShareTarget target;
    ShareState state;
    QString error;
};

class ShareSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk.reset();
        platform::UrlOpener::clearRecorded();
        sdk.registerApp(QStringLiteral("kbre4736"));
        // TencentWeibo and YiXin are left out on purpose, since later tests need targets that were
        // not connected. Sms and Mail have no entry in `keys`, so value() hands them a default
        // QString.
        for (ShareTarget t : {ShareTarget::SinaWeibo, ShareTarget::QQSpace, ShareTarget::Sms, ShareTarget::WeChatSession,
                              ShareTarget::Mail})
            sdk.connectTarget(t, {{QStringLiteral("appKey"), keys.value(int(t))}});
    }
    void TearDown() override
    {
        sdk.reset();
        platform::UrlOpener::clearRecorded();
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    }

    // The handler appends to this fixture's list through `this`, so it must not be called after
    // the fixture is gone. Tests that reuse the list clear it first to count from zero.
    ShareSheet::ResultHandler recorder()
    {
        return [this](ShareTarget t, ShareState s, const QString &e) { reports.append({t, s, e}); };
    }

    static ShareContent post()
    {
        // The arguments are positional, and the tests depend on where they end up: the first comes
        // back as `content` and opens the SMS body, the fourth becomes the mail subject, and the
        // fifth is the link that follows the text in the SMS.
        return ShareContent(QStringLiteral("亲，分享给你吧"), QString(), QVariant(), QStringLiteral("NorvanetBrightwick"),
                            QStringLiteral("http://www.example.com/site"), QString(), 2);
    }

    ShareSdk &sdk = ShareSdk::shared();
    QList<Report> reports;
    // Schemes in the URL test are built from these values, so changing a key here means changing
    // the matching URLs there.
    const QMap<int, QString> keys{{int(ShareTarget::SinaWeibo), QStringLiteral("5318406479")},
                                  {int(ShareTarget::QQSpace), QStringLiteral("572940613")},
                                  {int(ShareTarget::WeChatSession), QStringLiteral("wxd20b9c84a1e65f3b")}};
};

} // namespace

TEST_F(ShareSdkTest, VariantsOverrideInheritOrBlankTheMainFields)
{
    ShareContent content = post();
    // Three ways to treat a main field are mixed here. A plain value replaces it, inherit() takes
    // the main one, and a null QVariant removes it. `content` is not mentioned at all and still
    // falls back to the main text, so leaving a key out differs from passing null.
    content.setVariant(ShareTarget::QQSpace, {
        {QStringLiteral("title"), QStringLiteral("QQ title")},
        {QStringLiteral("comment"), ShareContent::inherit()},
        {QStringLiteral("url"), QVariant()},
        {QStringLiteral("type"), 5},
    });
    const QVariantMap qq = content.resolved(ShareTarget::QQSpace);
    EXPECT_EQ(qq.value(QStringLiteral("title")).toString(), QStringLiteral("QQ title"));
    EXPECT_FALSE(qq.contains(QStringLiteral("comment"))) << "inherit takes the main value, and there is none";
    EXPECT_EQ(qq.value(QStringLiteral("content")).toString(), QStringLiteral("亲，分享给你吧"));
    EXPECT_FALSE(qq.contains(QStringLiteral("url"))) << "a field not given is left empty";
    EXPECT_EQ(qq.value(QStringLiteral("type")).toInt(), 5);
    EXPECT_EQ(content.resolved(ShareTarget::SinaWeibo), content.fields()) << "no variant: the main content";
}

TEST_F(ShareSdkTest, ReportsBeginThenTheRealOutcomeOnTheMainThread)
{
    // The order of the rows matters: the URLs checked after the loop are expected with SMS first
    // and mail second.
    const struct {
        ShareTarget target;
        ShareState state;
        bool error;
    } cases[] = {
        {ShareTarget::Sms, ShareState::Success, false},
        {ShareTarget::Mail, ShareState::Success, false},
        {ShareTarget::WeChatSession, ShareState::Fail, true},   // no service behind it here
        {ShareTarget::TencentWeibo, ShareState::Fail, true},    // never connected
    };
    for (const auto &c : cases) {
        // Cleared for each row, so that two entries mean this row's Begin and outcome.
        reports.clear();
        sdk.shareContent(post(), c.target, recorder());
        // shareContent() must return before the handler is first called; a caller may finish its
        // own setup without being re-entered.
        EXPECT_TRUE(reports.isEmpty());
        ASSERT_TRUE(testsupport::waitFor([&] { return reports.size() == 2; }));
        EXPECT_EQ(reports[0].state, ShareState::Begin);
        EXPECT_EQ(reports[1].target, c.target);
        EXPECT_EQ(reports[1].state, c.state) << ShareSdk::targetName(c.target).toStdString();
        EXPECT_EQ(reports[1].error.isEmpty(), !c.error);
    }
    // Four shares ran but just the SMS and the mail opened a URL; the two failing targets left
    // nothing here.
    const auto opened = platform::UrlOpener::recorded();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("sms"));
    // FullyDecoded undoes the percent encoding, so the body can be compared with plain text.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("亲，分享给你吧 http://www.example.com/site"));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(opened[1]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("NorvanetBrightwick"));
    // Failed shares are recorded along with the successful ones.
    EXPECT_EQ(sdk.shares().size(), 4);
}

TEST_F(ShareSdkTest, SheetListsItemsSharesTheChoiceAndCloses)
{
    // The responder decides the outcome in place of the target, which makes the failure and its
    // text predictable.
    sdk.setResponder([](ShareTarget, const QVariantMap &) { return ShareSdk::Outcome{ShareState::Fail, QStringLiteral("boom")}; });
    int oneTapRuns = 0;
    // Item positions become button indexes: the custom item is 0, WeChat 1 and SMS 2, and the
    // sheet adds its own cancel button as 3.
    const QList<ShareSheetItem> items{
        ShareSheetItem::custom(ShareSdk::targetName(ShareTarget::SinaWeibo), ShareSdk::targetIcon(ShareTarget::SinaWeibo),
                               [&] { ++oneTapRuns; }),
        ShareSheetItem::forTarget(ShareTarget::WeChatSession),
        ShareSheetItem::forTarget(ShareTarget::Sms),
    };
    QPointer<ShareSheet> sheet = sdk.showShareActionSheet(items, post(), recorder());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sdk.visibleSheet(), sheet.data());
    ASSERT_TRUE(sheet->view());
    EXPECT_TRUE(sheet->view()->isShowing());
    EXPECT_EQ(sheet->view()->buttonTitles(),
              (QStringList{QStringLiteral("新浪微博"), QStringLiteral("微信好友"), QStringLiteral("短信"), QStringLiteral("取消")}));

    sheet->view()->clickButtonAtIndex(1);
    // The reports and the sheet's deletion may come in either order, so the wait needs both.
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.size() == 2 && !sheet; }));
    EXPECT_EQ(reports[1].target, ShareTarget::WeChatSession);
    EXPECT_EQ(reports[1].state, ShareState::Fail);
    EXPECT_EQ(reports[1].error, QStringLiteral("boom"));
    EXPECT_EQ(sdk.visibleSheet(), nullptr);

    sheet = sdk.showShareActionSheet(items, post(), recorder());
    sheet->view()->clickButtonAtIndex(0);
    // A custom item runs its own callback during the click, so the count is read without a wait.
    EXPECT_EQ(oneTapRuns, 1);
    sheet = sdk.showShareActionSheet(items, post(), recorder());
    // Cleared after the sheet is up, leaving just what the click on cancel reports.
    reports.clear();
    sheet->view()->clickButtonAtIndex(sheet->view()->cancelButtonIndex());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].state, ShareState::Cancel);

    sheet = sdk.showShareActionSheet(items, post(), recorder());
    reports.clear();
    sheet->dismiss();
    ASSERT_TRUE(testsupport::waitFor([&] { return !sheet; }));
    // Gives a late report the chance to arrive before the list is declared empty.
    testsupport::spin();
    EXPECT_TRUE(reports.isEmpty()) << "closing the sheet from the app reports nothing";
    // Four sheets were shown, but just the WeChat choice counts as a share; the custom item, the
    // cancel and the dismissal add nothing.
    EXPECT_EQ(sdk.shares().size(), 1);
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().isEmpty() || !platform::ActionSheet::visibleSheets().first()->isShowing());
}

TEST_F(ShareSdkTest, TakesBackOnlyUrlsOfConnectedTargets)
{
    // Each accepted scheme is a prefix joined to a connected key: "wb" + 5318406479, "tencent" +
    // 572940613. The WeChat key already starts with "wx" and is used whole. For QQ, 572940613 is
    // written in hex as 22266145.
    const struct {
        const char *url;
        bool mine;
    } cases[] = {
        {"wxd20b9c84a1e65f3b://platformId=wechat", true},
        {"wb5318406479://response?id=1", true},
        {"tencent572940613://qzapp/mqzone/0", true},
        {"QQ22266145://response", true}, // the QQ id in hex
        {"wx0000000000000000://x", false},
        {"http://www.example.com/", false},
        {"yxf1c07a3e58b2d94c6e0a17f3b294e9c6://x", false}, // YiXin was not connected here
    };
    // QUrl keeps schemes in lower case, so "QQ22266145" reaches the service as "qq22266145".
    for (const auto &c : cases)
        EXPECT_EQ(sdk.handleOpenURL(QUrl(QString::fromUtf8(c.url))), c.mine) << c.url;
    // Refused URLs are recorded as well, so the count equals the whole table.
    EXPECT_EQ(sdk.handedOffUrls().size(), int(std::size(cases)));
}
