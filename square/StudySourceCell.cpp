/*
 * Builds the video grid cell in code and fills it from a resource item. A factory stored in the
 * shared layout registry creates the cell, adds its views and keeps a pointer to each in the
 * cell's members. fromLayout() then asks for a cell by the same layout name and hands over the
 * registering function with it. showResource() writes into whichever of those views exist, so a
 * cell can be filled again with another item without being rebuilt.
 */
#include "square/StudySourceCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "square/ResourceItems.h"
#include "widgets/LayoutCell.h"

#include <QUrl>

const QString StudySourceCell::kLayoutName = QStringLiteral("StudySourceCell");
const QString StudySourceCell::kReuseIdentifier = QStringLiteral("StudySourceCell");

namespace {
// These two heights place everything else: the band covers y 72 to 92 of the picture, the title
// runs from 96 to 116 and the line with the play count from 117 to 133, inside the cell's 140.
constexpr qreal studySourcePictureHeight = 92;
constexpr qreal studySourceBandHeight = 20;

platform::Label *studySourceLabel(const QRectF &frame, qreal size, const QColor &colour)
{
    auto *label = new platform::Label(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(colour);
    return label;
}
} // namespace

StudySourceCell::StudySourceCell() : CollectionViewCell(QRectF(0, 0, kWidth, kHeight))
{
}

void StudySourceCell::registerDefaultLayout()
{
    // The constructor is private, so the factory has to be written inside a member function, where
    // it may also set the view pointers.
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new StudySourceCell;
        cell->setBackgroundColor(Qt::white);
        cell->setCornerRadius(4);
        cell->setClipsToBounds(true);
        platform::View *content = cell->contentView();
        cell->m_imageView1 = new platform::ImageView(QRectF(0, 0, kWidth, studySourcePictureHeight));
        cell->m_imageView1->setContentMode(platform::ContentMode::ScaleAspectFill);
        cell->m_imageView1->setClipsToBounds(true);
        cell->m_imageView1->setBackgroundColor(platform::Color::rgb(225, 232, 230));
        content->addSubview(cell->m_imageView1);
        cell->m_titleBackImage = new platform::View(
            QRectF(0, studySourcePictureHeight - studySourceBandHeight, kWidth, studySourceBandHeight));
        cell->m_titleBackImage->setBackgroundColor(QColor(0, 0, 0, 110));
        // Added after the picture and before the playing time, so that the band darkens the
        // picture and not the text.
        content->addSubview(cell->m_titleBackImage);
        cell->m_titleLabel = studySourceLabel(
            QRectF(6, studySourcePictureHeight - studySourceBandHeight, kWidth - 12, studySourceBandHeight), 11, Qt::white);
        cell->m_titleLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        content->addSubview(cell->m_titleLabel);
        cell->m_contentLabel = studySourceLabel(QRectF(6, studySourcePictureHeight + 4, kWidth - 12, 20), 13,
                                                platform::Color::rgb(51, 51, 51));
        content->addSubview(cell->m_contentLabel);
        cell->m_piayLabel = studySourceLabel(QRectF(6, studySourcePictureHeight + 25, 30, 16), 11,
                                             platform::Color::rgb(153, 153, 153));
        cell->m_piayLabel->setText(QStringLiteral("播放:"));
        content->addSubview(cell->m_piayLabel);
        cell->m_numLabel = studySourceLabel(QRectF(36, studySourcePictureHeight + 25, kWidth - 42, 16), 11,
                                            platform::Color::rgb(153, 153, 153));
        content->addSubview(cell->m_numLabel);
        cell->m_imageView2 = new platform::ImageView(QRectF(kWidth - 26, 4, 22, 22));
        cell->m_imageView2->setImage(platform::Image::named(QStringLiteral("square_delete_mark.png")));
        // showResource() does not touch this flag, so whoever shows the mark also has to hide it
        // again.
        cell->m_imageView2->setVisible(false);
        content->addSubview(cell->m_imageView2);
        return cell;
    });
}

void StudySourceCell::showResource(const SquareResourceItem &item)
{
    // Each pointer is tested because it is null until a layout sets it, and a QPointer also turns
    // null once its view is deleted.
    if (m_titleLabel)
        m_titleLabel->setText(item.duration());
    if (m_contentLabel)
        m_contentLabel->setText(item.resourceName());
    if (m_numLabel)
        m_numLabel->setText(item.browseCount());
    if (m_imageView1)
        platform::ImageLoader::shared().setImage(m_imageView1, QUrl(item.resourceIcon()));
}

StudySourceCell *StudySourceCell::fromLayout()
{
    return LayoutCell::load<StudySourceCell>(kLayoutName, &StudySourceCell::registerDefaultLayout);
}
