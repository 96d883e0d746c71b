#pragma once

#include "platform/ui/Image.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <optional>

class ZovMSTitleView;

// Where a paging title bar gets its titles and, optionally, each title's look; an empty
// answer keeps the bar's default (system font of 20 points, black, no images).
class ZovMSTitleViewDataSource {
public:
    virtual ~ZovMSTitleViewDataSource() = default;
    virtual QStringList titlesForMSTitleView(ZovMSTitleView &titleView) = 0;
    virtual std::optional<QFont> msTitleViewFontAtIndex(ZovMSTitleView &, int) { return std::nullopt; }
    virtual std::optional<QColor> msTitleViewNormalFontColorAtIndex(ZovMSTitleView &, int) { return std::nullopt; }
    virtual std::optional<QColor> msTitleViewSelectedFontColorAtIndex(ZovMSTitleView &, int) { return std::nullopt; }
    virtual std::optional<platform::Image> msTitleViewNormalImageAtIndex(ZovMSTitleView &, int) { return std::nullopt; }
    virtual std::optional<platform::Image> msTitleViewSelectImageAtIndex(ZovMSTitleView &, int) { return std::nullopt; }
};
