#pragma once

// A row of the settings centre: a title, an optional detail on the right and an arrow, on
// a white card that rounds its top corners in the group's first row and its bottom
// corners in the last, with a line under every row but the last.

#include "info/SelectedBgView.h"
#include "widgets/BaseCell.h"

#include <QPointer>


namespace platform {
class ImageView;
class Label;
}

class MoreCell : public BaseCell {
    Q_OBJECT
public:
    static const QString kIdentifier;

    explicit MoreCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier, QWidget *parent = nullptr);

    platform::Label *descriptionLbl() const { return m_descriptionLbl; }
    platform::Label *descriptionDetailLbl() const { return m_descriptionDetailLbl; }
    platform::ImageView *enterIv() const { return m_enterIv; }

    bool isFirstCell() const { return m_first; }
    void setIsFirstCell(bool first);
    bool isLastCell() const { return m_last; }
    void setIsLastCell(bool last);
    // The selected background of a group's first or last row; none for rows between.
    SelectedBgView *selectedBgView() const { return m_selectedBg; }
    void setSelectedBgView(SelectedBgView *view);

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    platform::Label *m_descriptionLbl;
    platform::Label *m_descriptionDetailLbl;
    platform::ImageView *m_enterIv;
    QPointer<SelectedBgView> m_selectedBg;
    bool m_first = false;
    bool m_last = false;
};
