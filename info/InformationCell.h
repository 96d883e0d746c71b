#pragma once

// A row of the article lists: a card with the article's title, date, first picture in
// its frame, the start of its text and "查看全文".

#include "platform/ui/TableViewCell.h"

#include <QVariantMap>

namespace platform {
class ImageView;
class Label;
}

class InformationCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kIdentifier;
    static constexpr qreal kHeight = 390;

    explicit InformationCell(const QString &reuseIdentifier = kIdentifier, QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::Label *contentLabel() const { return m_contentLabel; }
    // The article picture; it takes the place of the table cell's own image view.
    platform::ImageView *imageView() const { return m_imageView; }

    // Shows the article; without a picture address the picture is cleared, so a reused
    // row never keeps another article's picture.
    void setArticle(const QVariantMap &article);

private:
    platform::Label *m_titleLabel;
    platform::Label *m_timeLabel;
    platform::ImageView *m_imageView;
    platform::Label *m_contentLabel;
};
