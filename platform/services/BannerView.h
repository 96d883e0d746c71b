#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <functional>

namespace platform {

class ImageView;
class Label;

// The in-app banner: a dark strip across the top of the screen with the app's icon, a
// bold title and up to two lines of message. A tap on it runs the tap action.
class BannerView : public Control {
    Q_OBJECT
public:
    static constexpr double kHeight = 64;

    BannerView(const Image &icon, const QString &title, const QString &message);

    QString title() const;
    QString message() const;
    void setTapAction(std::function<void()> action) { m_tapAction = std::move(action); }

protected:
    void tapped() override;
    void layoutSubviews() override;

private:
    ImageView *m_icon;
    Label *m_title;
    Label *m_message;
    std::function<void()> m_tapAction;
};

} // namespace platform
