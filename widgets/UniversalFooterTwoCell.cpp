/*
 * Builds a three-button footer through the helper of UniversalFooterCell, so both rows share
 * positions, size and the reply picture.
 */
#include "widgets/UniversalFooterTwoCell.h"

#include "widgets/UniversalFooterCell.h"

UniversalFooterTwoCell::UniversalFooterTwoCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    const QList<CustomButton *> buttons = UniversalFooterCell::addFooterButtons(this, 3);
    m_commentButton = buttons[0];
    m_replyButton = buttons[1];
    m_shareButton = buttons[2];
}
