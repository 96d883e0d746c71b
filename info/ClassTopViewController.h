#pragma once

// The learning tab's channel bar: "育儿经验" and "安全资讯", 160 points each, the second
// selected at start, with the green underline that slides under the chosen channel. A tap
// tells the delegate only once the underline has arrived.

#include "info/TopScrollView.h"

using ClassTopDelegate = TopScrollViewDelegate;

class ClassTopViewController : public TopScrollView {
    Q_OBJECT
public:
    static constexpr qreal kChannelWidth = 160;
    static constexpr qreal kBarHeight = 46;
    static constexpr int kFirstChannelTag = 100;

    explicit ClassTopViewController(const QRectF &frame, QWidget *parent = nullptr);
};
