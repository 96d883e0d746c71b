/*
 * Small factories for cells: the two add functions create a view, style it, attach it to the
 * parent and return it for further setup.
 */
#include "comments/CommentCardParts.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

QColor CommentCardParts::edgeColor()
{
    return platform::Color::rgb(237, 255, 222);
}

platform::ImageView *CommentCardParts::addEdge(platform::View *parent, const QRectF &frame)
{
    auto *line = new platform::ImageView(frame);
    line->setBackgroundColor(edgeColor());
    parent->addSubview(line);
    return line;
}

// Sets neither text nor frame; the caller must do both before anything is visible.
platform::Label *CommentCardParts::addLabel(platform::View *parent, qreal size, const QColor &colour)
{
    auto *label = new platform::Label;
    label->setBackgroundColor(platform::Color::clear());
    label->setFont(platform::Font::boldSystem(size));
    label->setTextColor(colour);
    parent->addSubview(label);
    return label;
}
