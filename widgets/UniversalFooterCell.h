#pragma once

#include "platform/ui/TableViewCell.h"

#include <QList>

class CustomButton;

// The action row under a feed post: comment, reply, share and praise buttons, 55 x 25
// points at y 5 from x 60, 10 points apart. Only the reply button gets its picture here;
// the screen sets the rest, the rows and the actions each time it fills the row.
class UniversalFooterCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit UniversalFooterCell(Style style = Style::Default, const QString &reuseIdentifier = {},
                                 QWidget *parent = nullptr);

    CustomButton *commentButton() const { return m_commentButton; }
    CustomButton *replyButton() const { return m_replyButton; }
    CustomButton *shareButton() const { return m_shareButton; }
    CustomButton *praiseButton() const { return m_praiseButton; }

    // Puts `count` footer buttons on the cell itself (not its content view), in order.
    static QList<CustomButton *> addFooterButtons(platform::View *cell, int count);

private:
    CustomButton *m_commentButton;
    CustomButton *m_replyButton;
    CustomButton *m_shareButton;
    CustomButton *m_praiseButton;
};
