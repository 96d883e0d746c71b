#pragma once

#include <QWidget>

namespace platform {

// Deletes `view` when it hangs in no view tree (taken out with removeFromSuperview(), or
// never put in); a view in a tree goes with its tree. For owners that keep views they take
// in and out, so none outlives them unowned.
inline void deleteIfDetached(QWidget *view)
{
    if (view && !view->parentWidget())
        delete view;
}

} // namespace platform
