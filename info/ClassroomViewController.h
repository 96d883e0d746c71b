#pragma once

// The learning tab, a guest's first tab: a channel bar over a two-page pager holding the
// parenting and the safety article lists. A channel tap turns the pager (once the underline
// has arrived, without sliding); a swipe moves the channel highlight; an article opens its
// detail above the whole tab. It opens on "安全资讯".

#include "core/UniversalViewController.h"
#include "info/ClassRootViewController.h"
#include "info/ClassTopViewController.h"
#include "info/ParentingCollectionViewController.h"
#include "info/SafePickViewController.h"

#include <QPointer>

class ClassroomViewController : public UniversalViewController,
                                public ClassTopDelegate,
                                public ClassRootDelegate,
                                public SafePickDelegate,
                                public ParentingCollectionDelegate {
    Q_OBJECT
public:
    static constexpr qreal kPageWidth = 320;

    explicit ClassroomViewController(QObject *parent = nullptr);

    ClassTopViewController *topScrollView() const { return m_topScrollView; }
    ClassRootViewController *rootScrollView() const { return m_rootScrollView; }
    ParentingCollectionViewController *parentingList() const { return m_parentingList; }
    SafePickViewController *safetyList() const { return m_safetyList; }

    void topScrollButtonPressAtIndex(int index) override;
    void rootScrollAtIndex(int index, qreal contentOffsetX, bool leftScroll) override;
    void SafeSelectCellWithDictionary(const QVariantMap &article) override;
    void DictSelectCellWithDictionary(const QVariantMap &article) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void adjustTopScrollViewButton(int index);
    void showArticle(const QVariantMap &article);

    QPointer<ClassTopViewController> m_topScrollView;
    QPointer<ClassRootViewController> m_rootScrollView;
    QPointer<ParentingCollectionViewController> m_parentingList;
    QPointer<SafePickViewController> m_safetyList;
};
