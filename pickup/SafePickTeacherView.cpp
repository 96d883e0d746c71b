/*
 * Builds the tile's views once and refills them on each setEvent call, because the table cells
 * holding tiles are reused for other rows. The photo is added first, then the strip, then the
 * labels, so the text lies over the strip and the strip over the photo.
 */
#include "pickup/SafePickTeacherView.h"

#include "pickup/PickUpEvent.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"

#include <QUrl>

SafePickTeacherView::SafePickTeacherView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
    const qreal w = frame.width();
    const qreal h = frame.height();
    backImage = new CustomImageView(QRectF(0, 0, w, h));
    backImage->setBackgroundColor(QColor(240, 240, 240));
    backImage->setContentMode(platform::ContentMode::ScaleAspectFill);
    backImage->setClipsToBounds(true);
    backImage->setUserInteractionEnabled(true);
    addSubview(backImage);
    // The strip is a sibling of the labels and not their parent, so its alpha of 0.8 does not dim
    // the text.
    blackView = new platform::View(QRectF(0, h - 20, w, 20));
    blackView->setBackgroundColor(Qt::black);
    blackView->setAlpha(0.8);
    addSubview(blackView);
    nameLabel = new platform::Label(QRectF(3, h - 20, w - 40, 20));
    nameLabel->setFont(platform::Font::boldSystem(12));
    nameLabel->setTextColor(Qt::white);
    nameLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A tile kept clear of the list's index is narrower than the event line at 12 points.
    nameLabel->setAdjustsFontSizeToFitWidth(true);
    addSubview(nameLabel);
    // On a tile 135 wide this label runs from 95 to 132, keeping the same 3 points from the edge
    // as the name does at the left.
    contentLabel = new platform::Label(QRectF(w - 40, h - 20, 40 - 3, 20));
    contentLabel->setFont(platform::Font::boldSystem(12));
    contentLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addSubview(contentLabel);
}

void SafePickTeacherView::setEvent(const std::optional<QVariantMap> &event, const platform::IndexPath &path)
{
    indexPath = path;
    backImage->setIndexPath(path);
    m_hasEvent = event.has_value();
    // Comes before any new content, so that a photo still loading for the previous event cannot
    // appear on this one or on a blank tile.
    platform::ImageLoader::shared().cancel(backImage);
    blackView->setHidden(!event);
    backImage->setUserInteractionEnabled(m_hasEvent);
    if (!event) {
        backImage->setImage(platform::Image());
        nameLabel->setText(QString());
        contentLabel->setText(QString());
        return;
    }
    const QString small = PickUpEvent::text(*event, QStringLiteral("photosSmallUrl"));
    if (small.isEmpty())
        backImage->setImage(platform::Image::named(QStringLiteral("no_image_small_bg.png")));
    else
        platform::ImageLoader::shared().setImage(backImage, QUrl(small));
    nameLabel->setText(PickUpEvent::eventLine(*event));
    contentLabel->setText(PickUpEvent::stateText(*event));
    contentLabel->setTextColor(PickUpEvent::stateColor(*event));
}
