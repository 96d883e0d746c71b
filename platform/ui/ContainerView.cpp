/*
 * Runs the callback given at construction on each layout pass, and does nothing when it is empty.
 */
#include "platform/ui/ContainerView.h"

namespace platform {

ContainerView::ContainerView(std::function<void()> onLayout, QWidget *parent)
    : View(parent)
    , m_onLayout(std::move(onLayout))
{
    setBackgroundColor(Qt::white);
}

void ContainerView::layoutSubviews()
{
    if (m_onLayout)
        m_onLayout();
}

} // namespace platform
