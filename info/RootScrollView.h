#pragma once

// The day pager of the weekly cookbook: seven pages of 320 points side by side, each with
// a grid for the day's dishes and a placeholder picture above it for a day without
// dishes, all hidden until the owner fills a page. A drag that settles reports the page,
// the offset and whether the user moved towards later days; offsets set by code never do.

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/ScrollView.h"

#include <QList>
#include <QStringList>

namespace platform {
class CollectionView;
class ImageView;
}

class RootScrollViewDelegate {
public:
    virtual ~RootScrollViewDelegate() = default;
    virtual void rootScrollAtIndex(int index, qreal contentOffsetX, bool leftScroll) = 0;
};

class RootScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    static constexpr qreal kPageWidth = 320;
    static constexpr qreal kPlaceholderHeight = 466;

    explicit RootScrollView(const QRectF &frame, QWidget *parent = nullptr);

    QStringList viewNameArray() const { return m_viewNameArray; }
    QList<platform::CollectionView *> collectionViewArray() const { return m_collectionViewArray; }
    QList<platform::ImageView *> imageViewArray() const { return m_imageViewArray; }
    RootScrollViewDelegate *rsDelegate() const { return m_rsDelegate.get(); }
    void setrsDelegate(RootScrollViewDelegate *delegate) { m_rsDelegate = delegate; }
    int weekday() const { return m_weekday; }
    void setWeekday(int weekday) { m_weekday = weekday; }
    bool isLeftScroll() const { return m_isLeftScroll; }

protected:
    // A pager of one page per name; `placeholders` adds the hidden no-dishes picture above
    // each page's grid.
    RootScrollView(const QRectF &frame, const QStringList &names, bool placeholders, QWidget *parent = nullptr);

private:
    void initWithViews(bool placeholders);
    void scrollViewWillBeginDragging();
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();

    QStringList m_viewNameArray;
    QList<platform::CollectionView *> m_collectionViewArray;
    QList<platform::ImageView *> m_imageViewArray;
    qreal m_userContentOffsetX = 0;
    bool m_isLeftScroll = false;
    int m_weekday = 0;
    platform::DelegatePointer<RootScrollViewDelegate> m_rsDelegate;
};
