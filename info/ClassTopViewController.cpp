/*
 * Sets up the shared bar through constructor arguments alone; start index 1, counted from 0, picks
 * the second channel.
 */
#include "info/ClassTopViewController.h"

ClassTopViewController::ClassTopViewController(const QRectF &frame, QWidget *parent)
    : TopScrollView(frame,
                    Channels{{QStringLiteral("育儿经验"), QStringLiteral("安全资讯")}, kChannelWidth, kBarHeight,
                             kFirstChannelTag, 1, QStringLiteral("segment_bg4.png")},
                    parent)
{
}
