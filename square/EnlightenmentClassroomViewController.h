#pragma once

// "启蒙课堂": the early-education classroom as a grid of up to five sections, four videos
// each, under a header with the section's name and a "更多" button. The names come from the
// classroom properties ("cate_05_sub_property"), the videos from one "/rvq/client_video"
// call for column "05". A tapped video goes into the play history and plays; "更多" opens
// the species filter of the section's category. Embedded in a host (squardFromHomepage),
// the grid is 76 points shorter and both taps go to the host's delegate instead.
//
//   auto *sections = new EnlightenmentClassroomViewController;
//   sections->setSquardFromHomepage(true);   // before the view loads
//   sections->setDelegate(host);
//   nav->pushViewController(sections, true);

#include "core/UniversalViewController.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "square/EnlightenmentClassroomDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/CollectionView.h"

class EnlightenmentClassroomViewController : public UniversalViewController,
                                             public platform::CollectionViewDataSource,
                                             public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    static const QString kTitle; // "启蒙课堂"
    static constexpr int kMaxSections = 5;
    // The video reply carries two members besides the sections.
    static constexpr int kReplyExtraKeys = 2;
    static constexpr qreal kHomepageShortening = 76;

    explicit EnlightenmentClassroomViewController(QObject *parent = nullptr);
    ~EnlightenmentClassroomViewController() override;

    // Not owned: the host outlives the screen, or is a QObject whose going is noticed.
    EnlightenmentClassroomDelegate *delegate() const;
    void setDelegate(EnlightenmentClassroomDelegate *delegate);
    bool squardFromHomepage() const { return m_squardFromHomepage; }
    void setSquardFromHomepage(bool embedded) { m_squardFromHomepage = embedded; }

    const QVariantList &titleArray() const { return m_titleArray; }
    const QVariantMap &classDictionary() const { return m_classDictionary; }
    const QStringList &nextArr() const { return m_nextArr; }
    platform::CollectionView *squareCollectionView() const { return m_squareCollectionView; }

    // --- the sections' rules
    // Sections for a video reply of `replyKeys` members: none up to two, at most five.
    static int sectionCount(qsizetype replyKeys);
    // "0501", "0502", "0503", then "0506", "0507" (the fourth and fifth codes are skipped).
    static QString sectionCode(int section);
    // Which description (from 0) names the section: 0, 1, 2, then 5, 6.
    static int descriptionIndex(int section);
    // The section's name; "" when the properties hold no description for it.
    QString sectionName(int section) const;
    // The section's videos: the objects listed under its code; none when the code is missing.
    QVariantList sectionVideos(int section) const;

    // --- actions
    void postDataToService();
    void getDataToService();
    // The properties reply's text; the video reply as the resource client read it.
    void postTypeRequstFinished(const QString &propertiesText);
    void getTypeRequstFinished(const QVariant &reply);
    void squareSelectItemWithDictionary(const QVariantMap &item);
    void nextButtonAction(int section);
    void searchButtonAction();
    void historyButtonAction();

    int numberOfSections(platform::CollectionView &view) override;
    int numberOfItems(platform::CollectionView &view, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView &view, const platform::IndexPath &path) override;
    platform::View *viewForHeader(platform::CollectionView &view, int section) override;
    void didSelectItem(platform::CollectionView &view, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void requestFailed();

    EnlightenmentClassroomDelegate *m_delegate = nullptr;
    // Set when the delegate is a QObject, so a host that is gone is never called.
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    bool m_squardFromHomepage = false;
    QVariantList m_titleArray;
    QVariantMap m_classDictionary;
    QStringList m_nextArr;
    QPointer<platform::CollectionView> m_squareCollectionView;
};
