#include "platform/ui/CellSelectionLook.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// How long a chosen row takes to lose its look when it is taken back with animation.
constexpr double kSelectionFadeSeconds = 0.3;

} // namespace

CellSelectionLook::CellSelectionLook(View *cell, View *content)
    : m_cell(cell), m_content(content)
{
}

View *CellSelectionLook::current() const
{
    return m_custom ? m_custom.data() : m_fill.data();
}

void CellSelectionLook::place(View *view)
{
    // It only shows; the touches are the content's.
    view->setUserInteractionEnabled(false);
    m_cell->insertSubviewBelow(view, m_content);
    view->setFrame(m_cell->bounds());
}

void CellSelectionLook::showCurrentOnly()
{
    if (m_fill)
        m_fill->setHidden(m_custom || !m_shown);
    if (m_custom)
        m_custom->setHidden(!m_shown);
}

void CellSelectionLook::setFill(const QColor &fill)
{
    if (!fill.isValid()) {
        delete m_fill.data();
        return;
    }
    if (!m_fill) {
        m_fill = new View();
        place(m_fill);
        showCurrentOnly();
    }
    m_fill->setBackgroundColor(fill);
}

void CellSelectionLook::setCustomView(View *view)
{
    if (view == m_custom)
        return;
    delete m_custom.data();
    m_custom = view;
    if (view)
        place(view);
    showCurrentOnly();
}

void CellSelectionLook::show(bool shown, bool animated)
{
    m_shown = shown;
    View *look = current();
    if (!look)
        return;
    if (shown || !animated || look->hidden()) {
        // Set outside any block, this also cuts a fade short.
        look->setAlpha(1);
        look->setHidden(!shown);
        return;
    }
    const QPointer<View> fading(look);
    Animation::animate(kSelectionFadeSeconds, [look] { look->setAlpha(0); }, [fading](bool finished) {
        // A fade cut short was followed by a newer change that holds.
        if (!finished || !fading)
            return;
        fading->setHidden(true);
        fading->setAlpha(1);
    });
}

bool CellSelectionLook::isOnScreen() const
{
    const View *look = current();
    return look && !look->hidden();
}

void CellSelectionLook::layout()
{
    if (View *look = current())
        look->setFrame(m_cell->bounds());
}

} // namespace platform
