/*
 * Lays out the foot row in the constructor, with the card's width taken from the screen at that
 * moment; nothing here adjusts the frames later.
 */
#include "comments/FouthFooterCell.h"

#include "comments/CommentCardParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

FouthFooterCell::FouthFooterCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    // On a screen 320 wide the card spans x 10 to 310. The edges sit just outside it, at 9 and at
    // 310, each 1 wide.
    const QRectF back(10, 0, platform::Screen::main().bounds().width() - 20, 42);
    m_backView = new platform::View(back);
    m_backView->setBackgroundColor(Qt::white);
    addSubview(m_backView);
    m_leftLine = CommentCardParts::addEdge(this, QRectF(back.x() - 1, back.y(), 1, back.height()));
    m_rightLine = CommentCardParts::addEdge(this, QRectF(back.right(), back.y(), 1, back.height()));
    m_commentButton = new platform::Button(QRectF(70, 5, 73, 29));
    m_commentButton->setBackgroundImage(platform::Image::named(QStringLiteral("reply.png")));
    addSubview(m_commentButton);
    // Built but not shown.
    m_replyButton = new platform::Button(QRectF(m_commentButton->frame().right() + 10, 10, 79, 32));
    m_replyButton->setBackgroundImage(platform::Image::named(QStringLiteral("comment.png")));
    addSubview(m_replyButton);
    m_replyButton->setHidden(true);
    // Overlaps the card's last 6 units: it runs from y 36 to 46 while the card ends at 42, so it
    // has to lie in front.
    m_shadowImage = new platform::ImageView(QRectF(back.x() - 3, back.bottom() - 6, 306, 10),
                                            platform::Image::named(QStringLiteral("bottom_shadow_bg.png")));
    addSubview(m_shadowImage);
    bringSubviewToFront(m_shadowImage);
}
