#pragma once

// One event tile of an expanded pick-up row: the event's small photo with a dark strip
// along its bottom holding the event line and, at the right, the state text in its colour.
// A tile for a position the child has no event for is blank and takes no tap.

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

#include <QVariantMap>

#include <optional>

class CustomImageView;
namespace platform {
class Label;
}

class SafePickTeacherView : public platform::View {
    Q_OBJECT
public:
    explicit SafePickTeacherView(const QRectF &frame, QWidget *parent = nullptr);

    // Shows `event` (nothing: a blank tile) for the row at `path`.
    void setEvent(const std::optional<QVariantMap> &event, const platform::IndexPath &path);
    bool hasEvent() const { return m_hasEvent; }

    CustomImageView *backImage = nullptr;
    platform::View *blackView = nullptr;
    platform::Label *nameLabel = nullptr;
    platform::Label *contentLabel = nullptr;
    platform::IndexPath indexPath;

private:
    bool m_hasEvent = false;
};
