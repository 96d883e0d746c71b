/*
 * Builds a fixed 320 by 70 table row in code and hands it to the layout registry as a factory
 * under one name. Loading that layout runs the factory, which creates the cell, fills its view
 * pointers and puts the views in the content view. The constructor makes no views, so a cell built
 * directly has null accessors. The factory sets no name, progress or button action; those stay
 * with the list that shows the row.
 */
#include "square/PersonalDownloadCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"

const QString PersonalDownloadCell::kLayoutName = QStringLiteral("PersonalDownloadCell");

PersonalDownloadCell::PersonalDownloadCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
}

void PersonalDownloadCell::registerDefaultLayout()
{
    // The factory is written inside a member function, which is what lets it fill the cell's
    // private pointers.
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        // This reuse identifier begins with a lower-case "p" and so is not the same key as
        // kLayoutName.
        auto *cell = new PersonalDownloadCell(Style::Default, QStringLiteral("personalDownloadCell"));
        cell->setFrame(QRectF(0, 0, 320, 70));
        cell->setSelectionStyle(SelectionStyle::None);
        platform::View *content = cell->contentView();
        const QColor green = platform::Color::rgb(98, 203, 43);
        cell->m_contentLabel = new platform::Label(QRectF(15, 10, 200, 22));
        cell->m_contentLabel->setFont(platform::Font::system(15));
        cell->m_contentLabel->setTextColor(platform::Color::rgb(51, 51, 51));
        cell->m_progressView = new platform::ProgressView(QRectF(15, 38, 200, 4));
        cell->m_progressView->setProgressTintColor(green);
        cell->m_progressView->setTrackTintColor(platform::Color::rgb(226, 232, 222));
        cell->m_progressLabel = new platform::Label(QRectF(15, 46, 200, 16));
        cell->m_progressLabel->setFont(platform::Font::system(11));
        cell->m_progressLabel->setTextColor(platform::Color::rgb(136, 136, 136));
        // Pause ends at 228 + 40 = 268, two units before delete starts; delete ends at 310, ten
        // units inside the row.
        cell->m_pauseBtn = new platform::Button(QRectF(228, 20, 40, 30));
        cell->m_pauseBtn->setTitle(QStringLiteral("暂停"));
        cell->m_pauseBtn->setTitleColor(green);
        cell->m_deleteBtn = new platform::Button(QRectF(270, 20, 40, 30));
        cell->m_deleteBtn->setTitle(QStringLiteral("删除"));
        cell->m_deleteBtn->setTitleColor(platform::Color::destructive());
        for (platform::Button *button : {cell->m_pauseBtn.data(), cell->m_deleteBtn.data()})
            button->setTitleFont(platform::Font::system(14));
        // The pointers have different view types, so each is cast to View to give the braced list
        // one element type.
        for (platform::View *view : {static_cast<platform::View *>(cell->m_contentLabel.data()),
                                     static_cast<platform::View *>(cell->m_progressView.data()),
                                     static_cast<platform::View *>(cell->m_progressLabel.data()),
                                     static_cast<platform::View *>(cell->m_pauseBtn.data()),
                                     static_cast<platform::View *>(cell->m_deleteBtn.data())})
            content->addSubview(view);
        return cell;
    });
}
