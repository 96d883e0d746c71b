/*
 * Builds a 300 by 110 collection item in code, with the picture on the left and three lines of
 * text on the right, and registers it as a named layout. initWithFrame() goes through the same
 * name, so a layout registered under it by other code decides what the caller gets. The view
 * pointers are filled only by the factory here.
 */
#include "square/RecognitionBigCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRegistry.h"
#include "widgets/LayoutCell.h"

const QString RecognitionBigCell::kLayoutName = QStringLiteral("RecognitionBigCell");

void RecognitionBigCell::registerDefaultLayout()
{
    // The constructor is private; the factory may call it because the lambda belongs to a static
    // member of the class.
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new RecognitionBigCell;
        cell->setFrame(QRectF(0, 0, 300, 110));
        cell->setBackgroundColor(Qt::white);
        platform::View *content = cell->contentView();
        // The picture covers x 10 to 130 and y 10 to 100, so its centre is (70, 55). The mark
        // below starts at (55, 40) and is 30 wide and high, giving the same centre; move or resize
        // the two together.
        cell->m_imageView1 = new platform::ImageView(QRectF(10, 10, 120, 90));
        cell->m_imageView1->setContentMode(platform::ContentMode::ScaleAspectFill);
        // Aspect fill can make the image larger than its view, so the overflow has to be clipped.
        cell->m_imageView1->setClipsToBounds(true);
        cell->m_imageView1->setCornerRadius(4);
        cell->m_imageView1->setBackgroundColor(platform::Color::rgb(232, 240, 226));
        // The play mark sits on the middle of the picture.
        cell->m_imageView2 = new platform::ImageView(QRectF(55, 40, 30, 30),
                                                     platform::Image::named(QStringLiteral("player_btn_play_normal.png")));
        cell->m_imageView2->setContentMode(platform::ContentMode::ScaleAspectFit);
        cell->m_titleLabel = new platform::Label(QRectF(142, 12, 150, 22));
        cell->m_titleLabel->setFont(platform::Font::boldSystem(15));
        cell->m_titleLabel->setTextColor(platform::Color::rgb(51, 51, 51));
        cell->m_contentLabel = new platform::Label(QRectF(142, 38, 150, 40));
        cell->m_contentLabel->setFont(platform::Font::system(13));
        cell->m_contentLabel->setTextColor(platform::Color::rgb(119, 119, 119));
        cell->m_contentLabel->setNumberOfLines(2);
        cell->m_piayLabel = new platform::Label(QRectF(142, 82, 150, 18));
        cell->m_piayLabel->setFont(platform::Font::system(12));
        cell->m_piayLabel->setTextColor(platform::Color::rgb(98, 203, 43));
        // The picture goes in before the mark, so that the mark lies over it.
        for (platform::View *view : {static_cast<platform::View *>(cell->m_imageView1.data()),
                                     static_cast<platform::View *>(cell->m_imageView2.data()),
                                     static_cast<platform::View *>(cell->m_titleLabel.data()),
                                     static_cast<platform::View *>(cell->m_contentLabel.data()),
                                     static_cast<platform::View *>(cell->m_piayLabel.data())})
            content->addSubview(view);
        for (platform::Label *label : {cell->m_titleLabel.data(), cell->m_contentLabel.data(), cell->m_piayLabel.data()})
            label->setBackgroundColor(platform::Color::clear());
        return cell;
    });
}

RecognitionBigCell *RecognitionBigCell::initWithFrame(const QRectF &frame)
{
    // The name and the function that installs the default are passed together, so the loader has a
    // layout to fall back on.
    return LayoutCell::loadWithFrame<RecognitionBigCell>(kLayoutName, &RecognitionBigCell::registerDefaultLayout, frame);
}
