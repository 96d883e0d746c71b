/*
 * Shows one article as a scrolling page and offers it for sharing. When the view loads, the bar
 * and the page are built from m_dataDict, each piece placed under the measured bottom of the one
 * before. A tap on the share button puts the article's text, link and picture into one
 * ShareContent with variants for some targets, then opens a sheet with it. Sharing takes the
 * picture from m_imageView, so what goes out depends on whether it has loaded by then.
 */
#include "info/DetailInforViewController.h"

#include "comments/AppShareSheet.h"
#include "core/UniversalViewController.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/ImageKit.h"
#include "core/foundation/ObjectKit.h"
#include "info/InformationArticle.h"
#include "platform/foundation/Config.h"
#include "platform/services/ShareSdk.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

#include <QUrl>

namespace {

constexpr qreal kDetailInforLeft = 11;
constexpr qreal kDetailInforGap = 20;
const QSizeF kDetailInforShareImageSize(100, 100);
// Automatic authorisation without its call-back, in the SDK's view style 2.
const platform::ShareAuthOptions kDetailInforShareAuth{true, false, 2};
// The path ends in "pkId=" because shareLink appends the article's id directly to it.
const QString kDetailInforSharePath = QStringLiteral("/file-uploadify!shareQMVStudyMethod.do?pkId=");

// The label comes back without a superview; the caller adds it to the page, and lifts the line
// limit where the text may wrap.
platform::Label *detailInforLabel(const QRectF &frame, const QFont &font, const QColor &colour, const QString &text)
{
    auto *label = new platform::Label(frame, text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(Qt::AlignLeft);
    return label;
}

// The height `text` needs wrapped at the text width: the whole text, since the page scrolls.
qreal detailInforTextHeight(const QString &text, const QFont &font)
{
    // The width has to be the one the labels are given, or the text would wrap differently from
    // the measure.
    return platform::TextMeasure::size(text, font, QSizeF(DetailInforViewController::kTextWidth, 0)).height();
}

} // namespace

DetailInforViewController::DetailInforViewController(QObject *parent)
    : ViewController(parent)
{
}

void DetailInforViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Without a navigation controller there is no bar to dress, so this step is skipped.
    if (platform::NavigationController *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(platform::Image::named(QStringLiteral("title_bar_bg_7.png")));
    // The title and the page are both read from m_dataDict at this point, so it has to be filled
    // before the view loads.
    initNavigationItem(InformationArticle(m_dataDict).title());
    initSubviews();
}

void DetailInforViewController::initNavigationItem(const QString &title)
{
    // Both bar buttons capture a weak pointer, so a tap handled after the screen's deletion does
    // nothing.
    const QPointer<DetailInforViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            screen->popController();
    }));
    navigationItem()->setRightBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("share.png"), [screen] {
        if (screen)
            screen->shareButtonAction();
    }));
    navigationItem()->setTitleView(UniversalViewController::titleLabel(title, platform::Font::boldSystem(18)));
}

// Lays the page out from top to bottom: title, date, framed picture, content. Each y comes from
// the frame above it, so the order of these blocks matters, and a new piece has to be placed
// between two of them and passed on in the next one's y.
void DetailInforViewController::initSubviews()
{
    const InformationArticle article(m_dataDict);
    const QRectF screen = platform::Screen::main().bounds();
    // The height the page can show at once; it sizes the scroller here and is the least content
    // height at the end.
    const qreal visibleHeight = screen.height() - 64;

    m_scroller = new platform::ScrollView(QRectF(0, 0, screen.width(), visibleHeight));
    m_scroller->setBackgroundColor(Qt::white);
    m_scroller->setPagingEnabled(false);
    view()->addSubview(m_scroller);

    const QFont titleFont = platform::Font::system(18);
    // The frame is as tall as the wrapped title, so a title of two lines pushes the date and all
    // below it down.
    m_titleLabel = detailInforLabel(QRectF(kDetailInforLeft, kDetailInforGap, kTextWidth,
                                           detailInforTextHeight(article.title(), titleFont)),
                                    titleFont, QColor(70, 163, 16), article.title());
    m_titleLabel->setNumberOfLines(0);
    m_scroller->addSubview(m_titleLabel);

    // bottom() of a QRectF is exactly y + height, without the one-less of QRect, so the date
    // starts right where the title ends.
    m_timeLabel = detailInforLabel(QRectF(kDetailInforLeft, m_titleLabel->frame().bottom(), screen.width() - 22, 24),
                                   platform::Font::system(13), platform::Color::lightGray(), article.date());
    m_scroller->addSubview(m_timeLabel);

    // The border image has a fixed height of 197, so the content below keeps its place whether or
    // not a picture arrives.
    auto *frame = new platform::ImageView(QRectF(kDetailInforLeft, m_timeLabel->frame().bottom() + kDetailInforGap, kTextWidth, 197),
                                          platform::Image::named(QStringLiteral("safe_messsage_detail_bg.png")));
    m_scroller->addSubview(frame);
    const QRectF frameRect = frame->frame();
    // The picture lies inside the border image: 3 in from the left and right, 2 from the top and 5
    // from the bottom, which makes it 190 high. It is a sibling added after the border, not its
    // child, so its frame is in the scroller's coordinates and it is drawn on top.
    m_imageView = new platform::ImageView(QRectF(frameRect.x() + 3, frameRect.y() + 2, frameRect.width() - 6,
                                                 frameRect.height() - 7));
    m_scroller->addSubview(m_imageView);
    const QString picture = article.pictureUrl();
    // With no address the view keeps a null image, and shareContent then falls back on the logo.
    if (!picture.isEmpty())
        platform::ImageLoader::shared().setImage(m_imageView, QUrl(picture));

    const QFont contentFont = platform::Font::system(15);
    // The content starts one gap below the border image and is as tall as its whole text, which
    // sets how far the page scrolls.
    m_contentLabel = detailInforLabel(QRectF(kDetailInforLeft, frameRect.bottom() + kDetailInforGap, kTextWidth,
                                             detailInforTextHeight(article.content(), contentFont)),
                                      contentFont, platform::Color::lightGray(), article.content());
    m_contentLabel->setNumberOfLines(0);
    m_scroller->addSubview(m_contentLabel);

    const qreal bottom = m_contentLabel->frame().bottom() + kDetailInforGap;
    // The content is never shorter than the visible part. With 504 visible, text ending at 700
    // gives bottom 720 and a scrolling page, while text ending at 300 gives 320 and the height
    // stays 504.
    m_scroller->setContentSize(QSizeF(screen.width(), bottom > visibleHeight ? bottom : visibleHeight));
}

void DetailInforViewController::popController()
{
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// Cuts the article's text to kShareTextLength for sharing; a text of exactly that length passes
// whole.
QString DetailInforViewController::shareText(const QString &content)
{
    if (content.size() <= kShareTextLength)
        return content;
    // The limit is in UTF-16 units; the cut falls before the character it would split (a
    // pair's halves, a flag's letters, a family, a letter and its marks).
    return content.left(platform::TextClusters::boundaryAtOrBefore(content, kShareTextLength));
}

QString DetailInforViewController::shareLink(const QString &pkId)
{
    // The province step gets the address before the id is added, so it works on the same text for
    // each article.
    return CommonKit::isGSProvinceCodeToUrlStr(platform::Config::url(platform::Server::Share, kDetailInforSharePath))
        + pkId;
}

platform::Image DetailInforViewController::scaleToSize(const platform::Image &image, const QSizeF &size)
{
    return ImageKit::imageScaleToSize(image, size);
}

// Gathers what is shared from the article and the picture as they are at the moment of the call.
// The base content is built first, then variants with their own fields are set for Qzone, WeChat
// and YiXin; the two Weibo targets get none here.
platform::ShareContent DetailInforViewController::shareContent() const
{
    using platform::ShareContent;
    using platform::ShareTarget;
    const InformationArticle article(m_dataDict);
    const QString pictureUrl = article.pictureUrl();
    // A picture that has not loaded yet, or failed to, counts as none, so the logo goes out in its
    // place.
    const bool hasPicture = m_imageView && !m_imageView->image().isNull();
    // The picture is scaled before it is encoded, so the PNG used as image and thumbnail stays
    // small; the logo is used at its own size.
    const platform::Image image = hasPicture ? scaleToSize(m_imageView->image(), kDetailInforShareImageSize)
                                             : platform::Image::named(QStringLiteral("logo.png"));
    const QByteArray png = image.pngData();
    const QString text = shareText(article.content());
    const QString link = shareLink(article.pkId());
    const QString title = article.title();

    // The text, link, title and PNG are worked out once above and reused in the variants, so the
    // targets agree on them.
    ShareContent content(text, QString(), png, title, link, QString(), 2);
    // This variant carries the picture by its address, not as PNG bytes, and so does not use the
    // logo: an article without a picture address sends an empty value.
    content.setVariant(ShareTarget::QQSpace,
                       {{QStringLiteral("mediaType"), 4},
                        {QStringLiteral("summary"), text},
                        {QStringLiteral("comment"), ShareContent::inherit()},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("url"), link},
                        {QStringLiteral("site"), QVariant()},
                        {QStringLiteral("fromUrl"), QVariant()},
                        {QStringLiteral("playUrl"), QVariant()},
                        {QStringLiteral("image"), pictureUrl.isEmpty() ? QVariant() : QVariant(pictureUrl)}});
    // One map serves both the chat and the timeline target, so a change to it affects both. Here
    // the PNG is the thumbnail, and the image is marked as inherited.
    const QVariantMap weChat{{QStringLiteral("mediaType"), 2},
                             {QStringLiteral("content"), text},
                             {QStringLiteral("title"), title},
                             {QStringLiteral("url"), link},
                             {QStringLiteral("thumbnail"), png},
                             {QStringLiteral("image"), ShareContent::inherit()},
                             {QStringLiteral("musicFileUrl"), QVariant()},
                             {QStringLiteral("extInfo"), QVariant()},
                             {QStringLiteral("fileData"), QVariant()},
                             {QStringLiteral("emoticonData"), QVariant()}};
    content.setVariant(ShareTarget::WeChatSession, weChat);
    content.setVariant(ShareTarget::WeChatTimeline, weChat);
    // Close to the WeChat map but not interchangeable with it: the music, extra info and file
    // fields are marked as inherited where WeChat's are empty values, and there is no emoticon
    // field.
    const QVariantMap yiXin{{QStringLiteral("mediaType"), 2},
                            {QStringLiteral("content"), text},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("url"), link},
                            {QStringLiteral("thumbnail"), png},
                            {QStringLiteral("image"), ShareContent::inherit()},
                            {QStringLiteral("musicFileUrl"), ShareContent::inherit()},
                            {QStringLiteral("extInfo"), ShareContent::inherit()},
                            {QStringLiteral("fileData"), ShareContent::inherit()}};
    content.setVariant(ShareTarget::YiXinSession, yiXin);
    content.setVariant(ShareTarget::YiXinTimeline, yiXin);
    return content;
}

// Opens the share sheet with seven targets in a fixed order: first the three that share in one
// tap, then WeChat and YiXin, each with its chat before its timeline.
void DetailInforViewController::shareButtonAction()
{
    using platform::ShareSheetItem;
    using platform::ShareTarget;
    // Built anew on each tap, so a picture that has loaded since the last one is included.
    const platform::ShareContent content = shareContent();
    QList<ShareSheetItem> items;
    // These three share at once from the sheet, their result unreported.
    for (ShareTarget target : {ShareTarget::SinaWeibo, ShareTarget::TencentWeibo, ShareTarget::QQSpace})
        items.append(AppShareSheet::oneTapItem(target, content, kDetailInforShareAuth));
    // These items name only their target; the content and the authorisation options reach the
    // sheet through present below.
    for (ShareTarget target : {ShareTarget::WeChatSession, ShareTarget::WeChatTimeline, ShareTarget::YiXinSession,
                               ShareTarget::YiXinTimeline})
        items.append(ShareSheetItem::forTarget(target));
    // The same content and options go to the sheet as to the one-tap items, so both ways of
    // sharing send the same article.
    m_sheet = AppShareSheet::present(this, items, content, kDetailInforShareAuth);
}
