#pragma once

// Recently played ("最近播放"): the play history in two lists, audio in a table and videos
// ("MP4" entries) in a grid, chosen by a bar of two buttons. A row or an item plays again;
// a swipe deletes an audio row, an item tapped in edit mode is deleted after a
// confirmation, and "清空" clears the kind shown. Every deletion saves the history as what
// is left of the kind shown followed by every entry of the other kind.
//
//   navigation->pushViewController(new SquareListsHistoryViewController, true);

#include "core/UniversalViewController.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class CustomButton;

class SquareListsHistoryViewController : public UniversalViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public platform::CollectionViewDataSource,
                                         public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr int kClearButtonTag = 100;
    static constexpr int kEditButtonTag = 102;
    static const QString kRemoveOneText;  // "确定要删除吗？"
    static const QString kRemoveAllText;  // "确定要清空全部列表信息吗？"

    explicit SquareListsHistoryViewController(QObject *parent = nullptr);

    bool isVedio() const { return m_isVedio; }
    const QVariantList &classArray() const { return m_classArray; }
    const QVariantList &audioArr() const { return m_audioArr; }
    const QVariantList &vedioArr() const { return m_vedioArr; }
    bool isEditing() const { return m_editButton && m_editButton->isSelected(); }
    platform::Button *editButton() const { return m_editButton; }
    platform::Button *clearButton() const { return m_clearButton; }
    platform::ImageView *topImageView() const { return m_topImageView; }
    // Only the one of the kind shown exists.
    platform::TableView *tbTableView() const { return m_table; }
    platform::CollectionView *squareCollectionView() const { return m_grid; }

    // Splits the history by kind and shows the kind selected.
    void getDataFromDifferentType();
    void squareHistoryselectButton(platform::Control *sender);
    // The edit button (tag 102) and the clear bar (tag 100).
    void btnPress(platform::Control *sender);
    void cellPlayButtonAction(CustomButton *sender);
    // Back to the second screen of the stack, the one above the tab bar.
    void popController();

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    bool canEditRow(platform::TableView &table, const platform::IndexPath &path) override;
    void commitDelete(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

    int numberOfItems(platform::CollectionView &view, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView &view, const platform::IndexPath &path) override;
    void didSelectItem(platform::CollectionView &view, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // Builds the list view of the kind shown unless it is there.
    void initHistorylassifyList();
    QRectF listFrame() const;
    void reloadList();
    // An audio-list entry: the audio page at its "ResourceUrl", else a classroom video at
    // its "Res_address" in the video page; an entry with neither plays nothing.
    void playAudioEntry(int row);
    void confirm(const QString &message, std::function<void()> confirmed);
    void removeVideoAt(int index);
    void clearShownKind();

    bool m_isVedio = false;
    QVariantList m_audioArr;
    QVariantList m_vedioArr;
    QVariantList m_classArray;
    int m_removeIndex = -1;
    QPointer<platform::Button> m_editButton;
    QPointer<platform::Button> m_clearButton;
    QPointer<platform::ImageView> m_topImageView;
    QPointer<platform::TableView> m_table;
    QPointer<platform::CollectionView> m_grid;
};
