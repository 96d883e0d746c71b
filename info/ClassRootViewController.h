#pragma once

// The learning tab's pager: two pages of 320 points ("育儿经验", "安全资讯") with a hidden,
// empty grid on each; the tab puts its two article lists on them. A drag that settles
// reports the page, the offset and whether the content moved left; offsets set by code do not.

#include "info/RootScrollView.h"

using ClassRootDelegate = RootScrollViewDelegate;

class ClassRootViewController : public RootScrollView {
    Q_OBJECT
public:
    explicit ClassRootViewController(const QRectF &frame, QWidget *parent = nullptr);
};
