/*
 * Builds a fixed-size strip from an icon, a title and a message, and forwards a tap on it to a
 * stored callback. The constructor creates the three child views with empty frames and styles
 * them, and layoutSubviews() then gives them their places. The texts live only in the labels, so
 * title() and message() read them back from there.
 */
#include "platform/services/BannerView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

constexpr double kWidth = 320;
constexpr double kIconSize = 20;
constexpr double kMargin = 8;
// Margin, icon, margin: 8 * 2 + 20 puts the text at x = 36, which leaves 320 - 36 - 8 = 276 for
// its width.
constexpr double kTextLeft = kMargin * 2 + kIconSize;

} // namespace

BannerView::BannerView(const Image &icon, const QString &title, const QString &message)
    : Control(QRectF(0, 0, kWidth, kHeight))
    , m_icon(new ImageView(QRectF(), icon))
    , m_title(new Label(QRectF(), title))
    , m_message(new Label(QRectF(), message))
{
    setObjectName(QStringLiteral("Banner"));
    setBackgroundColor(Color::rgb(20, 20, 20, 0.92));
    m_icon->setCornerRadius(4);
    m_icon->setClipsToBounds(true);
    m_icon->setContentMode(ContentMode::ScaleAspectFit);
    m_title->setFont(Font::boldSystem(14));
    m_title->setTextColor(Qt::white);
    m_message->setFont(Font::system(13));
    m_message->setTextColor(Color::white(0.9));
    m_message->setNumberOfLines(2);
    for (View *view : {static_cast<View *>(m_icon), static_cast<View *>(m_title), static_cast<View *>(m_message)}) {
        // The whole strip is the tap target.
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }
    // The children still have empty frames here, so they are placed at once.
    layoutSubviews();
}

QString BannerView::title() const
{
    return m_title->text();
}

QString BannerView::message() const
{
    return m_message->text();
}

void BannerView::layoutSubviews()
{
    const double textWidth = bounds().width() - kTextLeft - kMargin;
    m_icon->setFrame(QRectF(kMargin, kMargin + 2, kIconSize, kIconSize));
    const bool hasTitle = !m_title->text().isEmpty();
    m_title->setVisible(hasTitle);
    m_title->setFrame(QRectF(kTextLeft, kMargin, textWidth, 18));
    // Without a title the message moves up into its row: it starts at 8 and is 52 high, instead of
    // 26 and 34.
    const double messageTop = hasTitle ? kMargin + 18 : kMargin;
    m_message->setFrame(QRectF(kTextLeft, messageTop, textWidth, bounds().height() - messageTop - kMargin / 2));
}

void BannerView::tapped()
{
    if (m_tapAction)
        m_tapAction();
}

} // namespace platform
