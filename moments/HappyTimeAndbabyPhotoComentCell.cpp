/*
 * Builds a row of four buttons, each 55 wide with gaps of 10, from x 60 to 310; it attaches no
 * actions itself.
 */
#include "moments/HappyTimeAndbabyPhotoComentCell.h"

#include "platform/ui/Image.h"
#include "widgets/CustomButton.h"

HappyTimeAndbabyPhotoComentCell::HappyTimeAndbabyPhotoComentCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
    , m_praiseButton(new CustomButton(QRectF(60, 5, 55, 25)))
    , m_commentButton(new CustomButton(QRectF(125, 5, 55, 25)))
    , m_replyButton(new CustomButton(QRectF(190, 5, 55, 25)))
    , m_shareButton(new CustomButton(QRectF(255, 5, 55, 25)))
{
    setSelectionStyle(SelectionStyle::None);
    setUserInteractionEnabled(true);
    contentView()->setUserInteractionEnabled(true);
    // Only this button gets its picture here; the accessors let the screens set the others.
    m_replyButton->setBackgroundImage(platform::Image::named(QStringLiteral("comment.png")));
    for (CustomButton *button : {m_praiseButton, m_commentButton, m_replyButton, m_shareButton}) {
        button->setBackgroundColor(Qt::transparent);
        addSubview(button);
    }
}
