#pragma once

#include "widgets/BaseCell.h"

#include <QPainterPath>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A row with an icon, a description and an arrow, drawn as part of a white card: the first
// row rounds the card's top corners, the last its bottom ones, and every row but the last
// has a grey line under it.
class ClassifyCell : public BaseCell {
    Q_OBJECT
public:
    explicit ClassifyCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::ImageView *categoryIv() const { return m_categoryIv; }
    platform::Label *descriptionLbl() const { return m_descriptionLbl; }
    platform::ImageView *enterIv() const { return m_enterIv; }

    bool isFirstCell() const { return m_first; }
    void setIsFirstCell(bool first);
    bool isLastCell() const { return m_last; }
    void setIsLastCell(bool last);

    // The card's outline in a w x h rectangle.
    static QPainterPath cardPath(const QSizeF &size, bool first, bool last);
    // The white card with its separator (every row but the last), as the grouped rows draw it.
    static void drawCard(QPainter &painter, const QSizeF &size, bool first, bool last);

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    platform::ImageView *m_categoryIv;
    platform::Label *m_descriptionLbl;
    platform::ImageView *m_enterIv;
    bool m_first = false;
    bool m_last = false;
};
