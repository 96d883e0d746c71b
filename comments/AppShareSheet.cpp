/*
 * Turns a table of per-column choices into a share sheet. show() settles the picture first, by
 * download or by going without one; content() then resolves the column's table row into a base
 * content plus per-target variants, items() lists the entries, and present() hands both to the SDK
 * and ties the open sheet to the push notification. items() and present() must get the same
 * content: the one-tap items carry their own copy, while the other entries are created without
 * any.
 */
#include "comments/AppShareSheet.h"

#include "core/AppNotifications.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/ImageKit.h"
#include "core/foundation/ObjectKit.h"
#include "platform/foundation/Config.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/ShareSdk.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"

#include <QBuffer>
#include <QPointer>

using platform::ShareContent;
using platform::ShareTarget;

const QString AppShareSheet::kTitle = QStringLiteral("NorvanetBrightwick");
const platform::ShareAuthOptions AppShareSheet::kAuthOptions{true, false, 2};

namespace {

// What a variant field takes; the table below names them per column.
enum class AppShareValue { Text, Title, Link, Png, Small, UrlImage, Inherit, None };

// One chat target's row. The table fills it by position, and content stands before title: {2,
// V::Text, V::Title, ...} puts the promotion text in the content and the product title in the
// title.
struct AppShareKindOrder {
    int media;
    AppShareValue content;
    AppShareValue title;
    AppShareValue thumbnail;
    AppShareValue image;
};

// One column's row, also filled by position. The three chat rows are read only when
// hasPostVariants is true.
struct AppShareColumnLook {
    int mediaKind;
    // QQ zone: title, comment, summary, image, type.
    AppShareValue qqTitle, qqComment, qqSummary, qqImage;
    int qqType;
    bool hasPostVariants;
    AppShareKindOrder weChatSession, weChatTimeline, yiXin;
};

using V = AppShareValue;
// Filler for the app sheet, whose hasPostVariants is false, so content() does not read it.
constexpr AppShareKindOrder appShareNoVariant{0, V::None, V::None, V::None, V::None};

// Picks the row by the enumerator's number, so the rows must stand in the order of
// AppShareSheet::Column; a new column needs its row at the same position.
const AppShareColumnLook &appShareColumnLook(AppShareSheet::Column column)
{
    // Static, so the returned reference stays valid after the call.
    static const AppShareColumnLook looks[] = {
        // comments post
        {2, V::Text, V::Text, V::Text, V::UrlImage, 2, true,
         {2, V::Text, V::Title, V::Png, V::Png}, {2, V::Text, V::Title, V::Inherit, V::Png},
         {2, V::Text, V::Title, V::Inherit, V::Png}},
        // class album post
        {2, V::Text, V::None, V::Text, V::UrlImage, 2, true,
         {2, V::Text, V::Title, V::Png, V::Png}, {2, V::Title, V::Text, V::Inherit, V::Png},
         {2, V::Text, V::Title, V::Inherit, V::Small}},
        // my album post
        {2, V::Text, V::Text, V::Text, V::UrlImage, 2, true,
         {2, V::Text, V::Title, V::Png, V::Png}, {2, V::Text, V::Title, V::Inherit, V::Png},
         {2, V::Text, V::Title, V::Inherit, V::Small}},
        // class moments post
        {4, V::Title, V::None, V::Text, V::UrlImage, 2, true,
         {4, V::Text, V::Title, V::Png, V::Inherit}, {4, V::Title, V::Text, V::Png, V::Inherit},
         {4, V::Text, V::Title, V::Small, V::Inherit}},
        // my moments post
        {4, V::Title, V::Text, V::Text, V::UrlImage, 5, true,
         {4, V::Text, V::Title, V::Png, V::Inherit}, {4, V::Text, V::Title, V::Png, V::Inherit},
         {4, V::Text, V::Title, V::Small, V::Inherit}},
        // app sheet
        {0, V::Title, V::Inherit, V::Text, V::None, 4, false, appShareNoVariant, appShareNoVariant, appShareNoVariant},
    };
    return looks[int(column)];
}

// The actual values behind the AppShareValue names for one share. A picture member left unset is
// an invalid QVariant, the same as V::None gives.
struct AppShareValues {
    QString text;
    QString link;
    QVariant png;
    QVariant small;
    QVariant urlImage;

    QVariant operator()(AppShareValue value) const
    {
        // No default case, so a compiler that checks enum switches can point out a new enumerator
        // left out here. V::None leaves the switch and gets the invalid QVariant below, whereas
        // V::Inherit yields ShareContent's own marker.
        switch (value) {
        case V::Text: return text;
        case V::Title: return AppShareSheet::kTitle;
        case V::Link: return link;
        case V::Png: return png;
        case V::Small: return small;
        case V::UrlImage: return urlImage;
        case V::Inherit: return ShareContent::inherit();
        case V::None: break;
        }
        return {};
    }
};

// Encodes in memory; a null image gives empty bytes, which appShareOptional() then turns into "no
// value".
QByteArray appSharePng(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A QVariant holding an empty byte array would still be valid, so empty bytes become an invalid
// QVariant to make a missing picture look like V::None.
QVariant appShareOptional(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

// Resolves one table row into the field map of a chat target. For a class album post on the WeChat
// timeline the row {2, V::Title, V::Text, V::Inherit, V::Png} swaps the usual roles: content is
// the product title, title the promotion text. The url is the site link whatever the row says.
QVariantMap appShareKindVariant(const AppShareKindOrder &order, const AppShareValues &values, bool yiXin)
{
    QVariantMap variant{{QStringLiteral("mediaType"), order.media},
                        {QStringLiteral("content"), values(order.content)},
                        {QStringLiteral("title"), values(order.title)},
                        {QStringLiteral("url"), values.link},
                        {QStringLiteral("thumbnail"), values(order.thumbnail)},
                        {QStringLiteral("image"), values(order.image)}};
    // The three fields no row covers: inherited for YiXin, explicitly empty for WeChat.
    const QVariant rest = yiXin ? ShareContent::inherit() : QVariant();
    for (const char *key : {"musicFileUrl", "extInfo", "fileData"})
        variant.insert(QLatin1String(key), rest);
    // The YiXin map has no such key at all, which is not the same as having it with an empty
    // value.
    if (!yiXin)
        variant.insert(QStringLiteral("emoticonData"), QVariant());
    return variant;
}

} // namespace

QString AppShareSheet::promotionText()
{
    return QStringLiteral("亲，我正在使用QorvelBrightwick，没想到还真能辅助我预防孩子的安全隐患,让我每天都安心生活,分享给你吧,")
           + QLatin1Char('\n') + QStringLiteral("请点击Brightwick官网：") + platform::Config::productSiteLink()
           + QStringLiteral(" .体验账号:") + platform::Config::key(platform::Key::DemoAccount) + QStringLiteral(",密码:")
           + platform::Config::key(platform::Key::DemoPassword) + QLatin1Char(';');
}

// Used here only as the app sheet's QQ zone url; posts link to the product site instead.
QString AppShareSheet::downloadPageLink()
{
    return CommonKit::isGSProvinceCodeToUrlStr(
        platform::Config::url(platform::Server::Download, QStringLiteral("/Download/iPhone/index.html")));
}

// Collects the values once, then lets the column's row spread them over the targets, so the
// variants share the same text and picture bytes. For the app sheet both picture arguments are
// ignored.
ShareContent AppShareSheet::content(Column column, const QImage &picture, const QString &pictureUrl)
{
    const AppShareColumnLook &look = appShareColumnLook(column);
    const bool post = column != Column::AppSheet;
    AppShareValues values;
    values.text = promotionText();
    values.link = platform::Config::productSiteLink();
    if (post) {
        values.png = appShareOptional(appSharePng(picture));
        // Only a real image is scaled to the 160 by 120 size; otherwise small stays invalid, just
        // as png does.
        if (!picture.isNull())
            values.small = appShareOptional(appSharePng(
                ImageKit::captureWithSize(platform::Image(picture), QSizeF(160, 120)).bitmap()));
        // Kept apart from the bytes: if the download failed, png and small are empty but QQ zone
        // still receives the address.
        values.urlImage = pictureUrl.isEmpty() ? QVariant() : QVariant(pictureUrl);
    }

    ShareContent content(values.text, QString(), post ? values.png : QVariant(), kTitle, post ? values.link : QString(),
                         QString(), look.mediaKind);
    // The constructor was given an empty string as the app sheet's link; this replaces it with an
    // invalid QVariant.
    if (!post)
        content.setField(QStringLiteral("url"), QVariant());
    // QQ zone gets its variant in every column. For my moments post the row gives the product
    // title, the promotion text as both comment and summary, the picture's address and type 5.
    content.setVariant(ShareTarget::QQSpace,
                       {{QStringLiteral("title"), values(look.qqTitle)},
                        {QStringLiteral("url"), post ? values.link : downloadPageLink()},
                        {QStringLiteral("site"), QVariant()},
                        {QStringLiteral("fromUrl"), QVariant()},
                        {QStringLiteral("comment"), values(look.qqComment)},
                        {QStringLiteral("summary"), values(look.qqSummary)},
                        {QStringLiteral("image"), values(look.qqImage)},
                        {QStringLiteral("mediaType"), look.qqType},
                        {QStringLiteral("playUrl"), QVariant()},
                        {QStringLiteral("isWeibo"), QVariant()}});
    if (look.hasPostVariants) {
        content.setVariant(ShareTarget::WeChatSession, appShareKindVariant(look.weChatSession, values, false));
        content.setVariant(ShareTarget::WeChatTimeline, appShareKindVariant(look.weChatTimeline, values, false));
        // Both YiXin targets share one map, which is why the table has a single yiXin row per
        // column.
        const QVariantMap yiXin = appShareKindVariant(look.yiXin, values, true);
        content.setVariant(ShareTarget::YiXinSession, yiXin);
        content.setVariant(ShareTarget::YiXinTimeline, yiXin);
    } else {
        content.setVariant(ShareTarget::Sms, {{QStringLiteral("content"), values.text}});
    }
    return content;
}

// The item's action runs on a tap, long after this call has returned, so it captures content,
// target and auth by value.
platform::ShareSheetItem AppShareSheet::oneTapItem(ShareTarget target, const ShareContent &content,
                                                   const platform::ShareAuthOptions &auth)
{
    using platform::ShareSdk;
    return platform::ShareSheetItem::custom(ShareSdk::targetName(target), ShareSdk::targetIcon(target),
                                            [content, target, auth] {
                                                // The empty argument stands where a result handler
                                                // would go, so a failure here does not reach the
                                                // error display in present().
                                                ShareSdk::shared().shareContent(content, target, {}, auth, true);
                                            });
}

QList<platform::ShareSheetItem> AppShareSheet::items(Column column, const ShareContent &content)
{
    using platform::ShareSheetItem;
    // Capturing by reference is enough, as the lambda does not outlive this call and oneTapItem()
    // makes the lasting copy.
    const auto oneTap = [&content](ShareTarget target) { return oneTapItem(target, content, kAuthOptions); };
    if (column == Column::AppSheet) {
        QList<ShareSheetItem> items;
        for (ShareTarget target : {ShareTarget::Sms, ShareTarget::Mail, ShareTarget::YiXinSession, ShareTarget::YiXinTimeline,
                                   ShareTarget::WeChatSession, ShareTarget::WeChatTimeline})
            items.append(ShareSheetItem::forTarget(target));
        // Here the one-tap items come last with Tencent before Sina; for posts they come first
        // with Sina leading, and Sms and Mail are left out.
        for (ShareTarget target : {ShareTarget::TencentWeibo, ShareTarget::SinaWeibo, ShareTarget::QQSpace})
            items.append(oneTap(target));
        return items;
    }
    QList<ShareSheetItem> items;
    for (ShareTarget target : {ShareTarget::SinaWeibo, ShareTarget::TencentWeibo, ShareTarget::QQSpace})
        items.append(oneTap(target));
    for (ShareTarget target : {ShareTarget::WeChatSession, ShareTarget::WeChatTimeline, ShareTarget::YiXinSession,
                               ShareTarget::YiXinTimeline})
        items.append(ShareSheetItem::forTarget(target));
    return items;
}

// Accepts a null owner: the sheet still shows, but no push watch is set.
platform::ShareSheet *AppShareSheet::present(QObject *owner, const QList<platform::ShareSheetItem> &items,
                                             const ShareContent &content, const platform::ShareAuthOptions &auth)
{
    using platform::ShareSdk;
    // The share result can arrive after the owner is gone, so the callback must not hold a plain
    // pointer.
    const QPointer<QObject> watcher(owner);
    platform::ShareSheet *sheet = ShareSdk::shared().showShareActionSheet(
        items, content,
        [watcher](ShareTarget, platform::ShareState state, const QString &error) {
            // Ends the push watch for whatever state is reported, before looking at failure.
            if (watcher)
                ObjectKit::hxUnwatchObjectEvent(watcher, nullptr, AppNotifications::TouchAPNStatusBar);
            if (state == platform::ShareState::Fail)
                platform::ProgressHUD::showError(error);
        },
        auth, true);
    // The sheet deletes itself when closed, and a push may come later; the guarded pointer is then
    // null and the handler does nothing.
    const QPointer<platform::ShareSheet> shown(sheet);
    // A tapped push is about to navigate: the sheet goes first.
    if (owner && sheet)
        ObjectKit::hxWatchObjectEventMainBlock(owner, nullptr, AppNotifications::TouchAPNStatusBar,
                                               [shown](const platform::Notification &) {
                                                   if (shown)
                                                       shown->dismiss();
                                               });
    return sheet;
}

// Shows at once when there is nothing to fetch, otherwise from one of the two request callbacks.
void AppShareSheet::show(QObject *owner, Column column, const QString &pictureUrl)
{
    const QPointer<QObject> alive(owner);
    // Holds copies, since it may run after show() has returned, and checks the owner at that
    // moment.
    const auto showWith = [alive, column, pictureUrl](const QImage &picture) {
        if (!alive)
            return;
        const ShareContent shared = content(column, picture, pictureUrl);
        present(alive, items(column, shared), shared, kAuthOptions);
    };
    const QUrl url(pictureUrl);
    // A relative address such as "pics/a.jpg" has no host to ask, so it counts as no picture to
    // fetch.
    if (column == Column::AppSheet || pictureUrl.isEmpty() || !url.isValid() || url.isRelative()) {
        showWith({});
        return;
    }
    auto request = platform::HttpRequest::create(url);
    request->setTimeout(kPictureTimeoutMs);
    request->setMaxBodyBytes(platform::HttpRequest::kMaxPictureReplyBytes);
    request->setOwner(owner);
    request->setFinishedCallback([showWith](platform::HttpRequest &r) {
        // A 404 reply yields a null image, and so does a 200 body that QImage cannot decode;
        // either way the sheet opens without picture bytes.
        const bool ok = r.statusCode() >= 200 && r.statusCode() < 300;
        showWith(ok ? QImage::fromData(r.responseData()) : QImage());
    });
    request->setFailedCallback([showWith](platform::HttpRequest &r) {
        // A cancelled request opens no sheet; other failures open it without a picture.
        if (r.error() != platform::HttpError::Cancelled)
            showWith({});
    });
    request->startAsynchronous();
}
