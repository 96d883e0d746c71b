/*
 * Checks which texts, picture and variants each column of AppShareSheet hands to the share SDK,
 * first as built content and then through a sheet on screen. The content goes into a ShareSheet,
 * an entry is chosen by its index, and the share comes back out through the SDK's record or as a
 * message on screen. ShareSdk::shared() is one object for the whole program, so its registration,
 * responder and records are reset before and after each test.
 */
#include "app_account/AccountScreenFixture.h"

#include "comments/AppShareSheet.h"
#include "core/AppNotifications.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ShareSdk.h"
#include "platform/services/ShareSheet.h"

#include <QBuffer>
#include <QImage>

using platform::ShareContent;
using platform::ShareSdk;
using platform::ShareTarget;

class AppShareSheetTest : public AccountScreenFixture {
protected:
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        ShareSdk::shared().reset();
        ShareSdk::shared().registerApp(QStringLiteral("test"));
        // Every share "succeeds" unless a test says otherwise; what went out is recorded.
        ShareSdk::shared().setResponder([](ShareTarget, const QVariantMap &) { return ShareSdk::Outcome{}; });
        // Sheets are shown from this controller, so it has to be the window's root before a test
        // calls show().
        window->setRootViewController(owner = new platform::ViewController);
    }
    void TearDown() override
    {
        // A sheet still open belongs to the shared SDK, not to the test: it is dismissed before
        // the reset and before the base fixture's own teardown.
        if (platform::ShareSheet *sheet = ShareSdk::shared().visibleSheet())
            sheet->dismiss();
        ShareSdk::shared().reset();
        AccountScreenFixture::TearDown();
    }

    static QString link() { return platform::Config::productSiteLink(); }
    static QVariant inherit() { return ShareContent::inherit(); }

    static QStringList titles(const platform::ShareSheet *sheet)
    {
        QStringList out;
        // A leading * marks a custom entry, so one comparison checks the order, the names and
        // which entries are custom.
        for (const platform::ShareSheetItem &item : sheet->items())
            out.append(item.isCustom() ? QStringLiteral("*") + item.title() : item.title());
        return out;
    }

    QPointer<platform::ViewController> owner;
};

TEST_F(AppShareSheetTest, ThePromotionTextCarriesTheSiteAndTheDemoAccountOfTheBuild)
{
    // The site's address comes from Config, so the expected text follows the build's
    // configuration; the rest is compared character for character.
    EXPECT_EQ(AppShareSheet::promotionText(),
              QStringLiteral("亲，我正在使用QorvelBrightwick，没想到还真能辅助我预防孩子的安全隐患,让我每天都安心生活,分享给你吧,\n"
                             "请点击Brightwick官网：")
                  + link() + QStringLiteral(" .体验账号:94158,密码:531642;"));
}

TEST_F(AppShareSheetTest, EachColumnGivesItsTargetsTheirVariant)
{
    // 40 x 30 has the same 4:3 shape as the 160 x 120 copy checked below, so scaling by the width
    // or by the height gives the same size.
    const QImage picture(40, 30, QImage::Format_RGB32);
    const QString url = QStringLiteral("http://pictures.example/1.png");
    const QString text = AppShareSheet::promotionText();
    const QString title = AppShareSheet::kTitle;
    struct Case {
        AppShareSheet::Column column;
        int media;
        // QQ zone title, comment, summary, type.
        QVariant qqTitle, qqComment, qqSummary;
        int qqType;
        // WeChat session and timeline: content, title, thumbnail is PNG (else inherited),
        // image is PNG (else inherited).
        QVariant sessionContent, timelineContent;
        bool timelineThumbnailPng, momentImageInherited;
    };
    // An empty QVariant() stands for a key that is not in the map, since QVariantMap::value()
    // returns an invalid value for one. The album row thus expects no QQ zone comment at all, not
    // an empty text.
    const Case cases[] = {
        {AppShareSheet::Column::CommentsPost, 2, text, text, text, 2, text, text, false, false},
        {AppShareSheet::Column::ClassAlbumPost, 2, text, QVariant(), text, 2, text, title, false, false},
        {AppShareSheet::Column::ClassMomentsPost, 4, title, QVariant(), text, 2, text, title, true, true},
        {AppShareSheet::Column::MyMomentsPost, 4, title, text, text, 5, text, text, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.column));
        const ShareContent content = AppShareSheet::content(c.column, picture, url);
        EXPECT_EQ(content.field("content").toString(), text);
        EXPECT_EQ(content.field("title").toString(), title);
        EXPECT_EQ(content.field("url").toString(), link());
        EXPECT_EQ(content.field("mediaType").toInt(), c.media);
        // The bytes are the reference for the thumbnail and YiXin checks below. Without the
        // signature check, an empty image would equal an empty thumbnail and those would pass.
        const QByteArray png = content.field("image").toByteArray();
        ASSERT_TRUE(png.startsWith("\x89PNG"));

        const QVariantMap qq = content.variant(ShareTarget::QQSpace);
        EXPECT_EQ(qq.value("title"), c.qqTitle);
        EXPECT_EQ(qq.value("comment"), c.qqComment);
        EXPECT_EQ(qq.value("summary"), c.qqSummary);
        EXPECT_EQ(qq.value("image").toString(), url);
        EXPECT_EQ(qq.value("mediaType").toInt(), c.qqType);
        EXPECT_EQ(qq.value("url").toString(), link());

        const QVariantMap session = content.variant(ShareTarget::WeChatSession);
        const QVariantMap timeline = content.variant(ShareTarget::WeChatTimeline);
        EXPECT_EQ(session.value("mediaType").toInt(), c.media);
        EXPECT_EQ(session.value("content"), c.sessionContent);
        EXPECT_EQ(session.value("thumbnail").toByteArray(), png);
        EXPECT_EQ(timeline.value("content"), c.timelineContent);
        // The flag is negated because it says the thumbnail is the timeline's own. For
        // CommentsPost, false expects the inherit marker here and, on the next line, an image of
        // its own; for the two moments columns it is the other way round.
        EXPECT_EQ(ShareContent::isInherit(timeline.value("thumbnail")), !c.timelineThumbnailPng);
        EXPECT_EQ(ShareContent::isInherit(timeline.value("image")), c.momentImageInherited);
        EXPECT_EQ(session.value("url").toString(), link());
        EXPECT_FALSE(session.value("emoticonData").isValid());

        // YiXin takes the 160 x 120 copy on the album and moments sheets.
        const QVariantMap yiXin = content.variant(ShareTarget::YiXinTimeline);
        // Both YiXin targets must hold the same map, so the checks below on the timeline's map
        // hold for the session's too.
        EXPECT_EQ(yiXin, content.variant(ShareTarget::YiXinSession));
        EXPECT_TRUE(ShareContent::isInherit(yiXin.value("musicFileUrl")));
        // The picture's key depends on the column: the moments columns put it under "thumbnail",
        // the comments and album columns under "image".
        const QByteArray small = yiXin.value(c.momentImageInherited ? "thumbnail" : "image").toByteArray();
        const QImage smallImage = QImage::fromData(small);
        if (c.column == AppShareSheet::Column::CommentsPost)
            EXPECT_EQ(small, png);
        else
            EXPECT_EQ(smallImage.size(), QSize(160, 120));
        EXPECT_FALSE(content.hasVariant(ShareTarget::Sms));

        // The same content builds the entries and is given to the sheet. The sheet is dismissed at
        // the end of each round, so the next column does not start with the last one's sheet open.
        platform::ShareSheet *sheet = ShareSdk::shared().showShareActionSheet(AppShareSheet::items(c.column, content), content, {});
        EXPECT_EQ(titles(sheet), QStringList({"*新浪微博", "*腾讯微博", "*QQ空间", "微信好友", "微信朋友圈", "易信好友", "易信朋友圈"}));
        sheet->dismiss();
    }
}

TEST_F(AppShareSheetTest, APostSheetShowsWithItsPictureOrWithoutAndSharesWhatWasChosen)
{
    QByteArray png;
    {
        // The buffer writes straight into png; the inner scope ends it before the fake server is
        // given the bytes.
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    first.on("GET", "/t1.png", testsupport::FakeReply{200, "image/png", {}, png});
    // The sheet does not have to be there when show() returns, since the picture is fetched by its
    // address first; hence the wait.
    AppShareSheet::show(owner, AppShareSheet::Column::CommentsPost, first.url("/t1.png"));
    ASSERT_TRUE(testsupport::waitFor([] { return ShareSdk::shared().visibleSheet() != nullptr; }));
    platform::ShareSheet *sheet = ShareSdk::shared().visibleSheet();
    // 64 x 48 is the size of the served picture, so the sheet holds the download and not a
    // placeholder of another size.
    EXPECT_EQ(QImage::fromData(sheet->content().field("image").toByteArray()).size(), QSize(64, 48));
    EXPECT_EQ(sheet->authOptions(), AppShareSheet::kAuthOptions);

    // The one-tap QQ-zone item shares at once; the sheet's WeChat entry through the sheet.
    sheet->choose(2);
    testsupport::spin();
    // Entry 2, counted from 0, is *QQ空间 in the order checked above. Exactly one record shows that
    // the tap shared once, with no further choice.
    ASSERT_EQ(ShareSdk::shared().shares().size(), 1);
    const ShareSdk::Share qq = ShareSdk::shared().shares().first();
    EXPECT_EQ(qq.target, ShareTarget::QQSpace);
    // The QQ zone gets the picture's address, whereas the sheet's own content holds its bytes.
    EXPECT_EQ(qq.content.value("image").toString(), first.url("/t1.png"));
    EXPECT_TRUE(qq.statusBarTips);
    EXPECT_EQ(qq.auth, (platform::ShareAuthOptions{true, false, 2}));

    // A picture that cannot be had: the sheet without one.
    AppShareSheet::show(owner, AppShareSheet::Column::ClassMomentsPost, first.url("/missing.png"));
    // The first sheet can still be the visible one at this point, so a sheet being visible is not
    // enough: it has to be a different one.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return ShareSdk::shared().visibleSheet() && ShareSdk::shared().visibleSheet() != sheet;
    }));
    // The field must be absent, not present with an empty picture.
    EXPECT_FALSE(ShareSdk::shared().visibleSheet()->content().field("image").isValid());

    // A failed share shows the SDK's description.
    ShareSdk::shared().setResponder([](ShareTarget, const QVariantMap &) {
        return ShareSdk::Outcome{platform::ShareState::Fail, QStringLiteral("本设备暂不支持分享到微信好友")};
    });
    // Entry 3 is 微信好友, the first one after the three custom entries, so this failure comes by way
    // of the sheet itself and not from a custom entry's handler.
    ShareSdk::shared().visibleSheet()->choose(3);
    ASSERT_TRUE(waitForHud(QStringLiteral("本设备暂不支持分享到微信好友")));
}

TEST_F(AppShareSheetTest, TheAppSheetListsMessagesFirstAndClosesForAPush)
{
    SettingData::sharedSettingData().provinceCode = QStringLiteral("62000000");
    // This column is shown without a picture address, so no download comes before the sheet.
    AppShareSheet::show(owner, AppShareSheet::Column::AppSheet);
    ASSERT_TRUE(testsupport::waitFor([] { return ShareSdk::shared().visibleSheet() != nullptr; }));
    // Held weakly because the sheet may be deleted once it closes, and the last wait of the test
    // still looks at it.
    const QPointer<platform::ShareSheet> sheet = ShareSdk::shared().visibleSheet();
    // The order is the reverse of the post sheets in kind: the SDK's entries come first and the
    // three custom ones last.
    EXPECT_EQ(titles(sheet), QStringList({"短信", "邮件", "易信好友", "易信朋友圈", "微信好友", "微信朋友圈", "*腾讯微博",
                                          "*新浪微博", "*QQ空间"}));
    // A reference into the sheet, so it is read only before the notification below closes the
    // sheet.
    const ShareContent &content = sheet->content();
    EXPECT_EQ(content.field("mediaType").toInt(), 0);
    // The common content has neither link nor picture. The QQ zone variant brings its own link, to
    // the download page and not to the site.
    EXPECT_FALSE(content.field("url").isValid());
    EXPECT_FALSE(content.field("image").isValid());
    EXPECT_EQ(content.variant(ShareTarget::Sms).value("content").toString(), AppShareSheet::promotionText());
    const QVariantMap qq = content.variant(ShareTarget::QQSpace);
    EXPECT_EQ(qq.value("url").toString(), AppShareSheet::downloadPageLink());
    EXPECT_TRUE(qq.value("url").toString().endsWith(QStringLiteral("/Download/iPhone/index.html")));
    EXPECT_TRUE(ShareContent::isInherit(qq.value("comment")));
    EXPECT_EQ(qq.value("mediaType").toInt(), 4);
    // Variants are the opposite of the post columns here: those have one for WeChat and none for
    // Sms.
    EXPECT_FALSE(content.hasVariant(ShareTarget::WeChatSession));

    // The notification alone has to close the sheet; a sheet already deleted counts as closed, as
    // does one no longer shown.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    ASSERT_TRUE(testsupport::waitFor([&] { return !sheet || !sheet->isShown(); }));
}
