/*
 * Builds a full-screen pager from a list of activities and reports taps through two optional
 * callbacks. initPopImageV() creates the views and keeps the activities, and the page number ties
 * it all together: it indexes both the activities and the entry buttons and is the tag of a tap. A
 * tap on an entry button runs enterApp(), which works out the address from the activity and the
 * login state and gives it to the callback. Nothing is opened or closed here.
 */
#include "info/QMVWinterActivityPopView.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

#include <QUrl>

#include <algorithm>

namespace {

constexpr double kPopButtonWidth = 80;
constexpr double kPopButtonHeight = 40;
// The page control under the pages has room for six dots. A longer list is none the pop-up
// is meant for, and each page holds its picture in the view tree: the rest stay unbuilt.
constexpr int kPopMaxPages = 6;

// "Params" and "BtnPicUrl" may come as numbers; anything that is no text counts as empty.
QString textValue(const QVariant &value)
{
    return CommonKit::toStringWithJsonValue(value);
}

} // namespace

QMVWinterActivityPopView::QMVWinterActivityPopView()
    : View(QRectF())
{
}

// Call this once per view: it appends to the button list and adds subviews without removing
// earlier ones.
void QMVWinterActivityPopView::initPopImageV(const QVariantList &activities)
{
    const QSizeF screen = platform::Device::screenSize();
    const double width = screen.width();
    const double height = screen.height();
    setFrame(QRectF(0, 0, width, height));
    setBackgroundColor(QColor(231, 231, 231));
    m_array = activities;

    m_scrollView = new platform::ScrollView(QRectF(0, 0, width, height));
    addSubview(m_scrollView);
    m_scrollView->setUserInteractionEnabled(true);

    // An empty list gives 0 pages, and then only the close button and the page control stand over
    // an empty scroll view.
    const int pages = int(std::min<qsizetype>(m_array.size(), kPopMaxPages));
    for (int i = 0; i < pages; ++i) {
        const QVariantMap activity = m_array.at(i).toMap();
        auto *page = new platform::ImageView(QRectF(i * width, 0, width, height));
        page->setUserInteractionEnabled(true);
        page->setContentMode(platform::ContentMode::ScaleAspectFill);
        page->setClipsToBounds(true);
        platform::ImageLoader::shared().setImage(page, QUrl(textValue(activity.value(QStringLiteral("PictureUrl")))));
        m_scrollView->addSubview(page);

        platform::Button *entry = nullptr;
        const QString buttonPicture = textValue(activity.value(QStringLiteral("BtnPicUrl")));
        if (!buttonPicture.isEmpty()) {
            // Centred above the page control: on a 320 x 568 screen it starts at x = (320 - 80) /
            // 2 = 120 and y = 568 - 110 = 458 and ends at 498, 20 points above the dots at 518.
            auto *buttonImage = new platform::ImageView(
                QRectF((width - kPopButtonWidth) / 2, height - 110, kPopButtonWidth, kPopButtonHeight));
            buttonImage->setBackgroundColor(Qt::transparent);
            buttonImage->setUserInteractionEnabled(true);
            platform::ImageLoader::shared().setImage(buttonImage, QUrl(buttonPicture));
            page->addSubview(buttonImage);
            // Fills the picture from its own origin, so the whole picture is the tap area.
            entry = new platform::Button(QRectF(0, 0, kPopButtonWidth, kPopButtonHeight));
            entry->setTag(i);
            entry->addTarget(platform::Control::Event::TouchUpInside, [this, i](platform::Control *) { enterApp(i); });
            buttonImage->addSubview(entry);
        }
        // A page without a button adds null, so that index i in this list still means page i.
        m_entryButtons.append(entry);
    }

    m_closeButton = new platform::Button(QRectF(width - 60, 0, 55, 50));
    m_closeButton->setImage(platform::Image::named(QStringLiteral("close.png")));
    m_closeButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { closeButtonClick(); });
    // Added to the pop-up and not to the scroll view, so it stays in place while the pages move;
    // the same goes for the page control.
    addSubview(m_closeButton);

    m_pageControl = new platform::PageControl(QRectF((width - 100) / 2, height - 50, 100, 20));
    m_pageControl->setNumberOfPages(pages);
    // The dots only show the page; scrollViewDidEndDecelerating() sets it once a swipe has come to
    // rest.
    m_pageControl->setEnabled(false);
    m_pageControl->setCurrentPageIndicatorTintColor(Qt::white);
    m_pageControl->setPageIndicatorTintColor(QColor(30, 32, 40, int(0.4 * 255)));
    addSubview(m_pageControl);

    // The width spans the built pages only, so three pages on a 320-point screen give 960. The
    // height of 0 leaves nothing to scroll up or down.
    m_scrollView->setContentSize(QSizeF(width * pages, 0));
    m_scrollView->setBounces(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->onDidEndDecelerating = [this](platform::ScrollView *) { scrollViewDidEndDecelerating(); };
}

platform::Button *QMVWinterActivityPopView::entryButton(int index) const
{
    // An index out of range gives null as well, just like a page without a button.
    return m_entryButtons.value(index, nullptr);
}

void QMVWinterActivityPopView::scrollViewDidEndDecelerating()
{
    // The page is the offset in whole page widths, so 640 / 320 gives page 2; the check keeps a
    // view without width from dividing by zero.
    const double pageWidth = m_scrollView->bounds().width();
    if (pageWidth > 0)
        m_pageControl->setCurrentPage(int(m_scrollView->contentOffset().x() / pageWidth));
}

void QMVWinterActivityPopView::enterApp(int tag)
{
    // Checked against the built pages, not the activities: with eight activities, tags 0 to 5 pass
    // and 6 is ignored. The button list is never longer than m_array, so the at() below stays in
    // range.
    if (tag < 0 || tag >= m_entryButtons.size())
        return;
    // Worked out at the tap, so a login after the pages were built still counts.
    const QString address = activityAddress(m_array.at(tag).toMap());
    if (m_buttonSelectBlock)
        m_buttonSelectBlock(address);
}

void QMVWinterActivityPopView::closeButtonClick()
{
    if (m_closeButtonBlock)
        m_closeButtonBlock();
}

QString QMVWinterActivityPopView::activityAddress(const QVariantMap &activity)
{
    QString address = textValue(activity.value(QStringLiteral("URL")));
    const SettingData &data = SettingData::sharedSettingData();
    if (!data.isLogin())
        return address;
    const QString names = textValue(activity.value(QStringLiteral("Params")));
    if (names.isEmpty())
        return address;
    QVariantMap params;
    // Names the user data does not hold are left out. The map sorts by name and keeps one entry
    // for each, so the query follows neither the order nor the repeats in "Params".
    for (const QString &name : names.split(QLatin1Char(';'))) {
        if (data.activityDict.contains(name))
            params.insert(name, StringKit::ifNilToString(data.activityDict.value(name)));
    }
    // Empty when none of the names was found; returning early avoids a bare "?" at the end of the
    // address.
    const QString query = dictToUrlArgsString(params);
    if (query.isEmpty())
        return address;
    // The query goes before any fragment, joined to a query the address already has, so the
    // address stays well-formed.
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    const QString fragment = hash >= 0 ? address.mid(hash) : QString();
    const QString base = hash >= 0 ? address.left(hash) : address;
    // With the address "p?a=1#top" and the query "id=7", the base is "p?a=1", the joiner "&" and
    // the fragment "#top", which gives "p?a=1&id=7#top".
    const QChar joiner = base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return base + joiner + query + fragment;
}

QString QMVWinterActivityPopView::dictToUrlArgsString(const QVariantMap &dict)
{
    QStringList pairs;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        pairs << it.key() + QLatin1Char('=') + StringKit::stringByURLEncoding(it.value().toString());
    return pairs.join(QLatin1Char('&'));
}
