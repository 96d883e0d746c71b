#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace platform {

// The view of a container controller: it hands its layout to the controller, which places
// its bars and its children's views.
class ContainerView : public View {
    Q_OBJECT
public:
    explicit ContainerView(std::function<void()> onLayout, QWidget *parent = nullptr);

protected:
    void layoutSubviews() override;

private:
    std::function<void()> m_onLayout;
};

} // namespace platform
