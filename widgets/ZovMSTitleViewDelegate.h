#pragma once

class ZovMSTitleView;

// Told when a title was chosen by a tap or by selectTitleAtIndex().
class ZovMSTitleViewDelegate {
public:
    virtual ~ZovMSTitleViewDelegate() = default;
    virtual void msTitleViewDidSelectIndex(ZovMSTitleView &titleView, int index) = 0;
};
