/*
 * Lays out one hidden grid per name, side by side, and tells its delegate where a swipe came to
 * rest. Three scroll callbacks share the state of a drag: the start stores the offset, each scroll
 * compares the current offset with it, and the end reports page, offset and direction. The views
 * are built in the constructor, and page i is entry i of the grid list.
 */
#include "info/RootScrollView.h"

#include "info/CookbookWeekday.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

RootScrollView::RootScrollView(const QRectF &frame, QWidget *parent)
    : RootScrollView(frame, CookbookWeekday::names(), true, parent)
{
    // Only stored for the owner to read; the pager does not scroll to this day itself.
    m_weekday = CookbookWeekday::todayIndex();
}

RootScrollView::RootScrollView(const QRectF &frame, const QStringList &names, bool placeholders, QWidget *parent)
    : ScrollView(frame, parent)
    , m_viewNameArray(names)
{
    onWillBeginDragging = [this](platform::ScrollView *) { scrollViewWillBeginDragging(); };
    onDidScroll = [this](platform::ScrollView *) { scrollViewDidScroll(); };
    onDidEndDecelerating = [this](platform::ScrollView *) { scrollViewDidEndDecelerating(); };
    // Seven names make a content width of 7 x 320 = 2240 points.
    setContentSize(QSizeF(m_viewNameArray.size() * kPageWidth, frame.height()));
    setPagingEnabled(true);
    setUserInteractionEnabled(true);
    setBounces(false);
    initWithViews(placeholders);
}

void RootScrollView::initWithViews(bool placeholders)
{
    const qreal pageHeight = frame().height();
    for (int i = 0; i < m_viewNameArray.size(); ++i) {
        auto *grid = new platform::CollectionView(QRectF(i * kPageWidth, 0, kPageWidth, pageHeight));
        grid->setBackgroundColor(Qt::transparent);
        grid->setHidden(true);
        m_collectionViewArray.append(grid);
        addSubview(grid);
        // Without placeholders the picture list stays empty, so it must not be indexed by page
        // then.
        if (!placeholders)
            continue;

        auto *placeholder = new platform::ImageView(QRectF(i * kPageWidth, 0, kPageWidth, kPlaceholderHeight),
                                                    platform::Image::named(QStringLiteral("notfood.png")));
        placeholder->setBackgroundColor(Qt::transparent);
        placeholder->setHidden(true);
        m_imageViewArray.append(placeholder);
        // Added after the grid of the same page, so it lies on top of it.
        addSubview(placeholder);
    }
}

void RootScrollView::scrollViewWillBeginDragging()
{
    m_userContentOffsetX = contentOffset().x();
}

void RootScrollView::scrollViewDidScroll()
{
    // Compared with the start of the drag, not the previous step: from 320 to 400 and back to 310
    // ends as false.
    m_isLeftScroll = m_userContentOffsetX < contentOffset().x();
}

void RootScrollView::scrollViewDidEndDecelerating()
{
    const qreal x = contentOffset().x();
    // Whole-number division gives the page: an offset of 640 is page 2, and so is 700.
    if (RootScrollViewDelegate *delegate = rsDelegate())
        delegate->rootScrollAtIndex(int(x) / int(kPageWidth), x, m_isLeftScroll);
}
