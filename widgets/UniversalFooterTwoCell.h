/*
 * Declares a table cell that creates its footer buttons once, in the constructor, and hands them
 * out through getters.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

class CustomButton;

// The action row without praise: comment, reply and share buttons.
class UniversalFooterTwoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit UniversalFooterTwoCell(Style style = Style::Default, const QString &reuseIdentifier = {},
                                    QWidget *parent = nullptr);

    CustomButton *commentButton() const { return m_commentButton; }
    CustomButton *replyButton() const { return m_replyButton; }
    CustomButton *shareButton() const { return m_shareButton; }

private:
    // These have no initial value; the constructor body must assign each one before a getter is
    // called.
    CustomButton *m_commentButton;
    CustomButton *m_replyButton;
    CustomButton *m_shareButton;
};
