/*
 * Sets titles, background images and title colours on a button, doing nothing when the button is
 * null. The name-based background functions turn names into images and pass them to the
 * image-based ones, where a null image means that state is skipped.
 */
#include "core/foundation/ButtonKit.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/CustomUIKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

using platform::Control;

// A null image leaves the state's present background as it is, so passing one does not clear a
// background.
void setBackground(platform::Button *button, const platform::Image &image, int state)
{
    if (!image.isNull())
        button->setBackgroundImage(image, state);
}

// An empty name gives a null image, which setBackground then skips. That lets a caller set some
// states and leave the others alone.
platform::Image stretched(const QString &name, qint64 left, qint64 top)
{
    return name.isEmpty() ? platform::Image() : CommonKit::imageStretchWithName(name, left, top);
}

} // namespace

void ButtonKit::setTitleForAllState(platform::Button *button, const QString &title)
{
    if (!button)
        return;
    for (int state : {int(Control::Normal), int(Control::Selected), int(Control::Highlighted), int(Control::Disabled)})
        button->setTitle(title, state);
}

void ButtonKit::setBgImg(platform::Button *button, const platform::Image &normal, const platform::Image &highlighted)
{
    if (!button)
        return;
    setBackground(button, normal, Control::Normal);
    setBackground(button, highlighted, Control::Highlighted);
}

void ButtonKit::setBgImg(platform::Button *button, const platform::Image &normal, const platform::Image &highlighted,
                         const platform::Image &selected)
{
    if (!button)
        return;
    // The two-image overload handles normal and highlighted, so only the selected state is left to
    // add here.
    setBgImg(button, normal, highlighted);
    setBackground(button, selected, Control::Selected);
}

void ButtonKit::setBgImgWithName(platform::Button *button, const QString &normal, const QString &highlighted,
                                 qint64 stretchLeft, qint64 stretchTop)
{
    setBgImg(button, stretched(normal, stretchLeft, stretchTop), stretched(highlighted, stretchLeft, stretchTop));
}

void ButtonKit::setBgImgWithName(platform::Button *button, const QString &normal, const QString &highlighted,
                                 const QString &selected, qint64 stretchLeft, qint64 stretchTop)
{
    setBgImg(button, stretched(normal, stretchLeft, stretchTop), stretched(highlighted, stretchLeft, stretchTop),
             stretched(selected, stretchLeft, stretchTop));
}

void ButtonKit::setTitleColorWithDef(platform::Button *button, const tagCommonColorData *def, int state)
{
    // orZero yields a reference even for null, so colorWithDef is handed the address of a real
    // definition.
    if (button)
        button->setTitleColor(CustomUIKit::colorWithDef(&CustomUIKit::orZero(def)), state);
}
