#pragma once

// A row of the cookbook's week list: a rule at the top, the week's title (wrapping onto as
// many lines as it needs) and its dates under it.

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

class CookBookSearchCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;

    explicit CookBookSearchCell(Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier,
                                QWidget *parent = nullptr);

    platform::View *topLineView() const { return m_topLineView; }
    platform::Label *firstLabel() const { return m_firstLabel; }
    platform::Label *secondLabel() const { return m_secondLabel; }

    // The title's size as the row lays it out: system 16 pt, wrapped within 300 x 2000.
    static QSizeF nameSize(const QString &weeksname);
    // The row's height for a title: the title's height and 50 for the margins and dates.
    static qreal rowHeight(const QString &weeksname);

    void fill(const QString &weeksname, const QString &weeksdata);

private:
    platform::View *m_topLineView;
    platform::Label *m_firstLabel;
    platform::Label *m_secondLabel;
};
