#pragma once

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/ScrollView.h"
#include "widgets/ZovMSTitleViewDataSource.h"
#include "widgets/ZovMSTitleViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform {
class Button;
class Control;
} // namespace platform

// A horizontally scrolling bar of title buttons with a thin coloured indicator under the
// selected title. A tap on a title selects it and tells the delegate; while the pages
// below are dragged, the indicator can follow part of the way.
class ZovMSTitleView : public platform::ScrollView {
    Q_OBJECT
public:
    explicit ZovMSTitleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    ZovMSTitleViewDelegate *titleViewDelegate() const { return m_delegate.get(); }
    void setTitleViewDelegate(ZovMSTitleViewDelegate *delegate) { m_delegate = delegate; }
    ZovMSTitleViewDataSource *titleViewDataSource() const { return m_dataSource.get(); }
    void setTitleViewDataSource(ZovMSTitleViewDataSource *dataSource) { m_dataSource = dataSource; }

    QStringList titlesArray() const { return m_titles; }
    int currentSelectedIndex() const { return m_currentSelectedIndex; }
    // Kept for callers; the bar itself does not consult it.
    bool usePercentIndicator() const { return m_usePercentIndicator; }
    void setUsePercentIndicator(bool use) { m_usePercentIndicator = use; }
    const QList<platform::Button *> &buttonsArray() const { return m_buttons; }
    platform::View *indicateView();

    // Rebuilds the titles from the data source and selects the first one.
    void loadData();
    // As if the title were tapped: the delegate hears of a change.
    void selectTitleAtIndex(int index);
    // Selects with a short animation, telling no one.
    void setIndicatorSelectIndex(int index);
    // Puts the indicator `percent` of the way from one title to another.
    void willSelectTitleFromIndex(int fromIndex, int toIndex, double percent);
    // Selects at once, telling no one.
    void setCurrentSelectedIndex(int index);
    QRectF getIndicatorViewFrameAtIndex(int index) const;
    void titleButtonClick(platform::Control *sender);

    static constexpr int kTitleTagBase = 10000;

private:
    void setUp();
    void addTitle(const QString &title, int index);
    void removeAllTitle();
    void addSubButtonsInSequenceWithPercentIndicator(bool percentIndicator);
    void chooseIndex(int index);

    platform::DelegatePointer<ZovMSTitleViewDelegate> m_delegate;
    platform::DelegatePointer<ZovMSTitleViewDataSource> m_dataSource;
    QStringList m_titles;
    int m_currentSelectedIndex = -1;
    bool m_usePercentIndicator = false;
    QList<platform::Button *> m_buttons;
    QPointer<platform::View> m_indicator;
    double m_currentStartX = 20;
};
