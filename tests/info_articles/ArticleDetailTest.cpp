/*
 * Opens the article detail page with an article map handed straight to it, then checks its layout
 * and what its share sheet carries. `openDetail` puts the page on screen, `share` triggers its
 * button and returns the sheet, and the tests read that sheet's content or choose an entry and
 * read the share the SDK recorded. Pictures come from the fixture's fake server, so a test can
 * hold a reply back to see the page before its picture arrives. The share SDK is one object shared
 * by the whole process, which is why it is reset before and after each test.
 */
#include "info_articles/ArticleListFixture.h"

#include "core/AppNotifications.h"
#include "core/foundation/ObjectKit.h"
#include "info/DetailInforViewController.h"
#include "platform/foundation/Config.h"
#include "platform/services/ShareSdk.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "support/RequestsOver.h"

using namespace std::chrono_literals;
using platform::ShareSdk;
using platform::ShareTarget;

class ArticleDetailTest : public ArticleListFixture {
protected:
    // The key is registered after the reset, so the reset cannot undo it and each test starts with
    // an empty SDK and a registered app.
    void SetUp() override
    {
        ArticleListFixture::SetUp();
        ShareSdk::shared().reset();
        ShareSdk::shared().registerApp(QStringLiteral("test-key"));
    }
    // A sheet still open is dismissed before the base class takes its screens down. `visibleSheet`
    // is null when a test never shared or closed its sheet itself, hence the check.
    void TearDown() override
    {
        if (platform::ShareSheet *sheet = ShareSdk::shared().visibleSheet())
            sheet->dismiss();
        ShareSdk::shared().reset();
        ArticleListFixture::TearDown();
    }

    // The article is set before the page is shown, so the page has its data when its view is
    // built.
    DetailInforViewController *openDetail(const QVariantMap &article)
    {
        auto *detail = new DetailInforViewController;
        detail->setDataDict(article);
        show(detail);
        return detail;
    }

    // With no second argument the map has no `attachments` key at all, which is a different input
    // from an empty list. The fixed pkId 77 is what the share link is later checked for.
    static QVariantMap article(const QString &content, const QVariant &attachments = QVariant())
    {
        QVariantMap dict{{QStringLiteral("pkId"), 77}, {QStringLiteral("title"), QStringLiteral("T")},
                         {QStringLiteral("date"), QStringLiteral("2026-12-10")}, {QStringLiteral("content"), content}};
        if (attachments.isValid())
            dict.insert(QStringLiteral("attachments"), attachments);
        return dict;
    }

    // One attachment in the shape the page reads: a list whose first entry is a map with a `url`.
    // It is not static because the address depends on the running fake server.
    QVariantList redPicture() const
    {
        return {QVariantMap{{QStringLiteral("url"), first.url(QStringLiteral("/pic/red.png"))}}};
    }

    // The picture a share carries, as the logo resource's pixels compare.
    static QImage sharedPicture(const platform::ShareSheet *sheet)
    {
        // The sheet carries encoded image bytes, so they are decoded first. QImage compares pixel
        // formats too, so this side and `logo` are both brought to ARGB32 before they are
        // compared.
        return QImage::fromData(sheet->content().field(QStringLiteral("image")).toByteArray())
            .convertToFormat(QImage::Format_ARGB32);
    }
    static QImage logo()
    {
        return platform::Image::named(QStringLiteral("logo.png")).uprightBitmap().convertToFormat(QImage::Format_ARGB32);
    }

    // Calls the button's action directly and expects the sheet to be up when the call returns. The
    // result is null if no sheet appeared, so callers assert on it before use.
    static platform::ShareSheet *share(DetailInforViewController *detail)
    {
        detail->shareButtonAction();
        return ShareSdk::shared().visibleSheet();
    }
};

// The limit counts UTF-16 units: 字 takes one, the emoji two. After 139 字 the emoji fills units 140
// and 141, so a cut at 140 would leave half of it; the whole emoji is dropped and 139 units
// remain. After 138 字 it fills 139 and 140 and stays, and just the 尾 behind it goes.
TEST_F(ArticleDetailTest, ShareTextIsCutAt140UnitsWithoutSplittingACharacter)
{
    const QString emoji = QString::fromUtf8("😀");
    struct Case {
        const char *name;
        QString content;
        QString shared;
    } cases[] = {
        {"short", QStringLiteral("冬季防滑"), QStringLiteral("冬季防滑")},
        {"exactly 140", QString(140, QChar(u'字')), QString(140, QChar(u'字'))},
        {"141", QString(141, QChar(u'字')), QString(140, QChar(u'字'))},
        {"emoji across the cut", QString(139, QChar(u'字')) + emoji + QStringLiteral("尾"), QString(139, QChar(u'字'))},
        {"emoji just before the cut", QString(138, QChar(u'字')) + emoji + QStringLiteral("尾"),
         QString(138, QChar(u'字')) + emoji},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetailInforViewController::shareText(c.content), c.shared);
    }
    // And what the targets receive.
    auto *detail = openDetail(article(QString(141, QChar(u'字'))));
    // The same cut has to reach both the sheet's common content and the QQ空间 version, where the
    // text travels under `summary`.
    platform::ShareSheet *sheet = share(detail);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->content().field(QStringLiteral("content")).toString(), QString(140, QChar(u'字')));
    EXPECT_EQ(sheet->content().resolved(ShareTarget::QQSpace).value(QStringLiteral("summary")).toString(),
              QString(140, QChar(u'字')));
}

// The order of the entries matters beyond looks, because `choose` takes a position: 0 is 新浪微博 here
// and 3 is 微信好友.
TEST_F(ArticleDetailTest, TheSheetOffersTheTargetsInOrderWithTheArticlesContent)
{
    auto *detail = openDetail(article(QStringLiteral("正文"), redPicture()));
    platform::ShareSheet *sheet = share(detail);
    ASSERT_NE(sheet, nullptr);
    const QStringList expectedTitles{QStringLiteral("新浪微博"), QStringLiteral("腾讯微博"), QStringLiteral("QQ空间"),
                                     QStringLiteral("微信好友"), QStringLiteral("微信朋友圈"), QStringLiteral("易信好友"),
                                     QStringLiteral("易信朋友圈")};
    QStringList titles;
    QList<bool> custom;
    for (const platform::ShareSheetItem &item : sheet->items()) {
        titles << item.title();
        custom << item.isCustom();
    }
    EXPECT_EQ(titles, expectedTitles);
    // The first three entries are custom ones; the WeChat and YiXin entries are not.
    EXPECT_EQ(custom, (QList<bool>{true, true, true, false, false, false, false}));

    const platform::ShareContent &content = sheet->content();
    // The expected link is the share server's base address, a fixed path and the article's pkId,
    // 77 from `article`.
    const QString link = platform::Config::baseUrl(platform::Server::Share)
        + QStringLiteral("/file-uploadify!shareQMVStudyMethod.do?pkId=77");
    EXPECT_EQ(content.field(QStringLiteral("url")).toString(), link);
    EXPECT_TRUE(link.endsWith(QStringLiteral("shareQMVStudyMethod.do?pkId=77")));
    EXPECT_EQ(content.field(QStringLiteral("title")).toString(), QStringLiteral("T"));
    EXPECT_EQ(content.field(QStringLiteral("mediaType")).toInt(), 2);
    EXPECT_EQ(content.field(QStringLiteral("description")).toString(), QString());
    // `resolved` gives the content as one target receives it. QQ空间 differs from the common fields:
    // mediaType is 4 instead of 2, and the image is the picture's address rather than its bytes.
    const QVariantMap qzone = content.resolved(ShareTarget::QQSpace);
    EXPECT_EQ(qzone.value(QStringLiteral("mediaType")).toInt(), 4);
    EXPECT_EQ(qzone.value(QStringLiteral("image")).toString(), first.url(QStringLiteral("/pic/red.png")));
    // These four targets keep the common mediaType and link, and take the common image bytes as
    // their thumbnail.
    for (ShareTarget target : {ShareTarget::WeChatSession, ShareTarget::WeChatTimeline, ShareTarget::YiXinSession,
                               ShareTarget::YiXinTimeline}) {
        const QVariantMap resolved = content.resolved(target);
        EXPECT_EQ(resolved.value(QStringLiteral("mediaType")).toInt(), 2);
        EXPECT_EQ(resolved.value(QStringLiteral("url")).toString(), link);
        EXPECT_EQ(resolved.value(QStringLiteral("thumbnail")), content.field(QStringLiteral("image")));
    }

    const platform::ShareAuthOptions auth{true, false, 2};
    EXPECT_EQ(sheet->authOptions(), auth);
    EXPECT_TRUE(sheet->statusBarTips());

    // A custom entry shares straight to its target, with the same options.
    sheet->choose(0);
    // Asserted before `first()`, which must not be called on an empty list.
    ASSERT_EQ(ShareSdk::shared().shares().size(), 1);
    const ShareSdk::Share shared = ShareSdk::shared().shares().first();
    EXPECT_EQ(shared.target, ShareTarget::SinaWeibo);
    EXPECT_EQ(shared.content.value(QStringLiteral("url")).toString(), link);
    EXPECT_EQ(shared.auth, auth);
    EXPECT_TRUE(shared.statusBarTips);
}

// The picture's reply is held by a gate, so the first share surely happens while the page has no
// picture. Opening the gate lets the same page load it for the second share.
TEST_F(ArticleDetailTest, TheSharedImageIsTheLogoUntilThePictureArrivesThenThePictureAt100)
{
    const testsupport::ReplyGate pictureGoes;
    first.on("GET", "/pic/slow.png", pngReply(Qt::red).heldBy(pictureGoes));
    auto *detail = openDetail(article(QStringLiteral("正文"),
                                      QVariantList{QVariantMap{{QStringLiteral("url"), first.url(QStringLiteral("/pic/slow.png"))}}}));
    platform::ShareSheet *before = share(detail);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(sharedPicture(before), logo());
    // The first sheet is closed so that the next `share` returns a new sheet and not this one.
    before->dismiss();
    pictureGoes.open();

    ASSERT_TRUE(testsupport::waitFor([&] { return !detail->imageView()->image().isNull(); }));
    platform::ShareSheet *after = share(detail);
    ASSERT_NE(after, nullptr);
    const QImage picture = sharedPicture(after);
    // The served picture is 200 by 120, so a shared size of 100 by 100 shows it was resized for
    // sharing. The centre pixel then tells the red picture from the logo.
    EXPECT_EQ(picture.size(), QSize(100, 100));
    EXPECT_EQ(QColor(picture.pixel(50, 50)), QColor(Qt::red));
}

TEST_F(ArticleDetailTest, AnArticleWithoutAUsablePictureSharesTheLogoAndGivesQQZoneNone)
{
    // Four shapes without a usable address: no key at all, an empty list, a map where a list is
    // expected, and a list whose entry has a name but no `url`.
    const QVariant attachments[] = {QVariant(), QVariantList{}, QVariantMap{{QStringLiteral("url"), QStringLiteral("x")}},
                                    QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("a.png")}}}};
    for (const QVariant &value : attachments) {
        auto *detail = openDetail(article(QStringLiteral("正文"), value));
        // Waiting for the requests to end makes the check below mean that no picture came, not
        // that it had yet to come.
        testsupport::waitForRequestsToEnd();
        EXPECT_TRUE(detail->imageView()->image().isNull());
        platform::ShareSheet *sheet = share(detail);
        ASSERT_NE(sheet, nullptr);
        // The image has to be absent for QQ空间, not present as an empty text, while the common
        // content falls back to the logo.
        EXPECT_FALSE(sheet->content().resolved(ShareTarget::QQSpace).value(QStringLiteral("image")).isValid());
        EXPECT_EQ(sharedPicture(sheet), logo());
        sheet->dismiss();
        // Gives the event loop a turn after the dismissal before the next case opens its own page
        // and sheet.
        testsupport::spin();
    }
}

TEST_F(ArticleDetailTest, APushClosesTheSheetAndAFailedShareShowsItsText)
{
    auto *detail = openDetail(article(QStringLiteral("正文")));
    // A QPointer turns null when its object is destroyed, so the wait below proves that the sheet
    // is gone and not merely hidden.
    QPointer<platform::ShareSheet> sheet = share(detail);
    ASSERT_TRUE(sheet);
    ObjectKit::hxPostEventUserInfo(window.get(), AppNotifications::TouchAPNStatusBar);
    EXPECT_TRUE(testsupport::waitFor([&] { return !sheet; }));
    EXPECT_EQ(ShareSdk::shared().visibleSheet(), nullptr);

    // The responder decides how a share ends. Here it answers with a failure and a text, and that
    // text has to reach the user as an error HUD.
    ShareSdk::shared().setResponder([](ShareTarget, const QVariantMap &) {
        return ShareSdk::Outcome{platform::ShareState::Fail, QStringLiteral("微信未安装")};
    });
    sheet = share(detail);
    ASSERT_TRUE(sheet);
    // Position 3 is 微信好友, the first entry that is not custom, so this covers the other kind of
    // entry than the test that chooses 0. The options recorded for it are the same.
    sheet->choose(3);
    EXPECT_TRUE(waitForHud(QStringLiteral("微信未安装")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    EXPECT_EQ(ShareSdk::shared().shares().last().target, ShareTarget::WeChatSession);
    EXPECT_EQ(ShareSdk::shared().shares().last().auth, (platform::ShareAuthOptions{true, false, 2}));
}

// The short text leaves the page at its minimum height of 504. The 60 repeated lines push it past
// that, and the scroll height then follows the end of the text.
TEST_F(ArticleDetailTest, ThePageHoldsTheWholeArticleAndAtLeastTheVisibleHeight)
{
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("入冬以后早晚路面容易结冰，孩子们跑跳时特别容易滑倒，请家长为孩子选择防滑的鞋子。\n");
    struct Case {
        const char *name;
        QString content;
        bool scrolls;
    } cases[] = {{"short", QStringLiteral("一句话。"), false}, {"long", longText, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *detail = openDetail(article(c.content, redPicture()));
        EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("T"));
        EXPECT_EQ(detail->timeLabel()->text(), QStringLiteral("2026-12-10"));
        const QRectF content = detail->contentLabel()->frame();
        // The label must be exactly as tall as the text measured in the same font at a width of
        // 298; a smaller height would cut off the article's end.
        const qreal needed = platform::TextMeasure::size(c.content, platform::Font::system(15), QSizeF(298, 0)).height();
        EXPECT_EQ(content.height(), needed);
        // The picture hangs 22 below the date label, so it moves with that label. At 14 from the
        // left and 292 wide it leaves 14 on the right of a 320 page.
        EXPECT_EQ(detail->imageView()->frame(), QRectF(14, detail->timeLabel()->frame().bottom() + 22, 292, 190));
        // A scrolling page ends 20 below its text; a short one does not shrink below 504.
        const qreal expectedHeight = c.scrolls ? content.bottom() + 20 : 504;
        EXPECT_EQ(detail->scroller()->contentSize(), QSizeF(320, expectedHeight));
        // Guards the cases themselves: the long text must really be long, over 2000, and the short
        // one must not be.
        EXPECT_EQ(expectedHeight > 2000, c.scrolls);
        // The picture loads on its own time, so the screenshot waits for it.
        EXPECT_TRUE(testsupport::waitFor([&] { return !detail->imageView()->image().isNull(); }));
        testsupport::screenshot(window.get(), QStringLiteral("article-detail-") + QString::fromUtf8(c.name));
        if (c.scrolls) {
            detail->scroller()->setContentOffset(QPointF(0, detail->scroller()->maximumOffset().y()));
            testsupport::spin(50ms);
            testsupport::screenshot(window.get(), QStringLiteral("article-detail-long-end"));
        }
    }
}

// An article with nothing but a pkId still opens, keeps the minimum height and can be shared. The
// pkId is text here and a number in `article`; both forms end up in the link.
TEST_F(ArticleDetailTest, MissingKeysShowEmptyLabels)
{
    auto *detail = openDetail(QVariantMap{{QStringLiteral("pkId"), QStringLiteral("5")}});
    EXPECT_EQ(detail->titleLabel()->text(), QString());
    EXPECT_EQ(detail->timeLabel()->text(), QString());
    EXPECT_EQ(detail->contentLabel()->text(), QString());
    EXPECT_EQ(detail->scroller()->contentSize().height(), 504);
    platform::ShareSheet *sheet = share(detail);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->content().field(QStringLiteral("url")).toString().endsWith(QStringLiteral("pkId=5")));
}
