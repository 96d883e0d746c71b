#pragma once

// The play history as a grid ("播放历史"): a tap plays the entry; in edit mode a tap deletes
// it after a confirmation and "清空" deletes every entry. Each deletion stores the grid's own
// list as the whole history at once.

#include "core/UniversalViewController.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <QPointer>
#include <QVariantList>

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

class SquareHistoryViewController : public UniversalViewController,
                                    public platform::CollectionViewDataSource,
                                    public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr int kClearButtonTag = 100;
    static constexpr int kEditButtonTag = 102;
    static constexpr int kRemoveOneAlertTag = 1;
    static constexpr int kRemoveAllAlertTag = 2;
    static const QString kSearchNotification; // "Notification_For_search"

    explicit SquareHistoryViewController(QObject *parent = nullptr);

    const QVariantList &classArray() const { return m_classArray; }
    bool isEditing() const { return m_editButton && m_editButton->isSelected(); }
    platform::Button *editButton() const { return m_editButton; }
    platform::Button *clearButton() const { return m_clearButton; }
    platform::ImageView *editImage() const { return m_editImage; }
    platform::CollectionView *squareCollectionView() const { return m_grid; }

    void btnPress(platform::Control *sender);
    // A confirmed deletion: alert tag 1 removes the entry at removeIndex, tag 2 all.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex);
    void sendNotification();

    int numberOfItems(platform::CollectionView &view, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView &view, const platform::IndexPath &path) override;
    void didSelectItem(platform::CollectionView &view, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void askToRemove(int alertTag, const QString &message);

    QVariantList m_classArray;
    int m_removeIndex = -1;
    QPointer<platform::Button> m_editButton;
    QPointer<platform::Button> m_clearButton;
    QPointer<platform::ImageView> m_clearImage;
    QPointer<platform::ImageView> m_editImage;
    QPointer<platform::CollectionView> m_grid;
};
