#pragma once

// The weekday strip of the weekly cookbook: seven tabs of 64 points ("周一" ... "周日") on
// a 448-point content plane, with a green bar that slides under the chosen tab. A tap
// moves the bar and, once it has arrived, tells the delegate the day; the owner moves the
// highlight itself (after a swipe of the day pager) by setting scrollViewSelectedChannelID
// between setButtonUnSelect() and setButtonSelect().
//
// The learning tab's channel bar is the same strip with its own channels (Channels).

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/ScrollView.h"

#include <QStringList>

#include <functional>

namespace platform {
class Button;
class ImageView;
}

class TopScrollViewDelegate {
public:
    virtual ~TopScrollViewDelegate() = default;
    virtual void topScrollButtonPressAtIndex(int index) = 0;
};

class TopScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    static constexpr qreal kTabWidth = 64;
    static constexpr qreal kHeight = 44;

    explicit TopScrollView(const QRectF &frame, QWidget *parent = nullptr);

    // What a strip shows: its tab titles, each tab's width, the strip's height, the tag of
    // the first tab, the tab selected at start and the picture behind the tabs.
    struct Channels {
        QStringList names;
        qreal tabWidth;
        qreal height;
        int firstTag;
        int selectedIndex;
        QString backgroundImage;
    };

    QStringList nameArray() const { return m_nameArray; }
    int userSelectedChannelID() const { return m_userSelectedChannelID; }
    int scrollViewSelectedChannelID() const { return m_scrollViewSelectedChannelID; }
    void setScrollViewSelectedChannelID(int tag) { m_scrollViewSelectedChannelID = tag; }
    TopScrollViewDelegate *tsDelegate() const { return m_tsDelegate.get(); }
    void setDelegate(TopScrollViewDelegate *delegate) { m_tsDelegate = delegate; }

    platform::ImageView *shadowImageView() const { return m_shadowImageView; }
    platform::Button *buttonWithTag(int tag) const;

    // The tabs' touch-up-inside action.
    void selectNameButton(platform::Button *button);
    // Scrolls the strip so that the tab is in view.
    void adjustScrollViewContentX(platform::Button *button);
    void setButtonUnSelect();
    void setButtonSelect();

protected:
    TopScrollView(const QRectF &frame, const Channels &channels, QWidget *parent = nullptr);

private:
    void initWithNameButtons(const QString &backgroundImage);
    QRectF indicatorFrame(const platform::Button *button) const;
    // Slides the bar under the tab; `arrived` runs when it is there, while both still exist.
    void slideIndicatorTo(platform::Button *button, std::function<void(TopScrollView &, platform::Button &)> arrived);

    QStringList m_nameArray;
    qreal m_tabWidth = kTabWidth;
    qreal m_height = kHeight;
    int m_firstTag = 0;
    int m_userSelectedChannelID = 0;
    int m_scrollViewSelectedChannelID = 0;
    platform::ImageView *m_shadowImageView = nullptr;
    QList<platform::Button *> m_buttons;
    platform::DelegatePointer<TopScrollViewDelegate> m_tsDelegate;
};
