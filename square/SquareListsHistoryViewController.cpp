/*
 * Shows the stored play history one kind at a time, audio in a table and video in a grid, and lets
 * the user play or delete entries. Both views read m_classArray, the working list of the kind
 * shown, which getDataFromDifferentType() fills from the shared history. A deletion changes
 * m_classArray first and then hands it to SquarePlayHistory together with its kind. Switching
 * kinds drops the other view, builds the one needed and reads the history again, so m_isVedio has
 * to be set before either step.
 */
#include "square/SquareListsHistoryViewController.h"

#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "square/AudioTableViewCell.h"
#include "square/AudioWebViewController.h"
#include "square/ClassroomVideoGrid.h"
#include "square/ResourceItems.h"
#include "square/SquareKindSwitch.h"
#include "square/SquarePlayHistory.h"
#include "square/SquareVedioListViewController.h"
#include "square/StudySourceCell.h"
#include "widgets/CustomButton.h"
#include "widgets/HXAlertView.h"

const QString SquareListsHistoryViewController::kRemoveOneText = QStringLiteral("确定要删除吗？");
const QString SquareListsHistoryViewController::kRemoveAllText = QStringLiteral("确定要清空全部列表信息吗？");

namespace {

// The height under the navigation bar.
qreal listsHistoryVisibleHeight()
{
    return platform::Screen::main().bounds().height() - 64;
}

} // namespace

SquareListsHistoryViewController::SquareListsHistoryViewController(QObject *parent) : UniversalViewController(parent) {}

void SquareListsHistoryViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("最近播放"));
    const qreal width = platform::Screen::main().bounds().width();
    const QPointer<SquareListsHistoryViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            screen->popController();
    }));

    // The edit and clear buttons share this handler, and btnPress() tells them apart by tag. The
    // screen is held weakly because a button may outlive it.
    const auto press = [screen](platform::Control *sender) {
        if (screen)
            screen->btnPress(sender);
    };
    m_editButton = new platform::Button(QRectF(0, 0, 44, 44));
    m_editButton->setTitle(QStringLiteral("编辑"), platform::Button::Normal);
    m_editButton->setTitle(QStringLiteral("完成"), platform::Button::Selected);
    m_editButton->setTitleColor(Qt::white, platform::Button::Normal);
    m_editButton->setTitleColor(Qt::white, platform::Button::Selected);
    m_editButton->setTitleFont(platform::Font::system(15));
    m_editButton->setTag(kEditButtonTag);
    m_editButton->setSelected(false);
    m_editButton->addTarget(platform::Control::Event::TouchUpInside, press);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(m_editButton));

    m_topImageView = SquareKindSwitch::makeKindStrip(0, [screen](platform::Control *sender) {
        if (screen)
            screen->squareHistoryselectButton(sender);
    });
    view()->addSubview(m_topImageView);

    const qreal v = listsHistoryVisibleHeight();
    m_clearButton = new platform::Button(QRectF(0, v - 44, width, 44));
    m_clearButton->setTag(kClearButtonTag);
    m_clearButton->setBackgroundColor(Qt::white);
    m_clearButton->setTitle(QStringLiteral("清空"));
    m_clearButton->setTitleFont(platform::Font::boldSystem(13));
    m_clearButton->setTitleColor(platform::Color::rgb(244, 78, 98));
    m_clearButton->setImage(platform::Image::named(QStringLiteral("alldel_icon .png")));
    m_clearButton->addTarget(platform::Control::Event::TouchUpInside, press);
    // Hidden until edit mode is switched on in btnPress().
    m_clearButton->setVisible(false);
    view()->addSubview(m_clearButton);

    // Audio comes first to match the strip, which starts with its audio button selected. The flag
    // has to be set before initHistorylassifyList(), which uses it to choose between table and
    // grid. The entries themselves are read later, in viewWillAppear().
    m_isVedio = false;
    m_audioArr.clear();
    m_vedioArr.clear();
    m_classArray.clear();
    initHistorylassifyList();
}

void SquareListsHistoryViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // A return from a player keeps the lists as they are.
    if (m_classArray.isEmpty())
        getDataFromDifferentType();
}

void SquareListsHistoryViewController::viewWillDisappear(bool animated)
{
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

QRectF SquareListsHistoryViewController::listFrame() const
{
    // Leaves 44 pt above for the kind strip and 44 pt below for the clear bar, even while that bar
    // is hidden. With a screen height of 568 the visible height is 504, so the list is 416 high
    // and covers 44 to 460, just where the clear bar begins.
    return QRectF(0, 44, platform::Screen::main().bounds().width(), listsHistoryVisibleHeight() - 44 - 44);
}

void SquareListsHistoryViewController::initHistorylassifyList()
{
    // Each view is built only when its kind is shown and it does not exist yet, so calling this
    // again for the same kind keeps the present list with its data source and delegate.
    if (m_isVedio && !m_grid) {
        m_grid = ClassroomVideoGrid::makeGrid(listFrame(), QSizeF(StudySourceCell::kWidth, StudySourceCell::kHeight), false);
        m_grid->setBackgroundColor(platform::Color::rgb(236, 246, 245));
        m_grid->setDataSource(this);
        m_grid->setDelegate(this);
        view()->addSubview(m_grid);
    } else if (!m_isVedio && !m_table) {
        m_table = new platform::TableView(listFrame(), platform::TableView::Style::Plain);
        m_table->setBackgroundColor(platform::Color::clear());
        m_table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
        m_table->setRowHeight(AudioTableViewCell::kRowHeight);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        view()->addSubview(m_table);
    }
    // The clear bar stays above the list.
    if (m_clearButton)
        view()->bringSubviewToFront(m_clearButton);
}

void SquareListsHistoryViewController::getDataFromDifferentType()
{
    m_audioArr.clear();
    m_vedioArr.clear();
    m_classArray.clear();
    // Splits the history in one pass, and the entries of each kind keep their order. std::as_const
    // keeps the loop from detaching a shared Qt list.
    for (const QVariant &entry : std::as_const(SettingData::sharedSettingData().historyArray))
        (SquarePlayHistory::isVideoEntry(entry) ? m_vedioArr : m_audioArr).append(entry);
    // A copy, so later deletions from m_classArray leave the two split lists as they were. Those
    // are rebuilt from the history on the next call.
    m_classArray = m_isVedio ? m_vedioArr : m_audioArr;
    reloadList();
}

void SquareListsHistoryViewController::reloadList()
{
    // Normally just one of the two views exists, so both are tested.
    if (m_grid)
        m_grid->reloadData();
    if (m_table)
        m_table->reloadData();
}

void SquareListsHistoryViewController::squareHistoryselectButton(platform::Control *sender)
{
    if (!sender || !m_topImageView)
        return;
    SquareKindSwitch::selectInBar(m_topImageView, sender, m_topImageView->viewWithTag(SquareKindSwitch::kStripSliderTag));
    // A sender with a tag other than the video one counts as audio.
    m_isVedio = sender->tag() == SquareKindSwitch::kStripVideoTag;
    // The casts give both branches the common type View. A second tap on the kind already shown
    // finds no other view, so the present one stays and only its entries are read again.
    platform::View *other = m_isVedio ? static_cast<platform::View *>(m_table.data()) : static_cast<platform::View *>(m_grid.data());
    if (other) {
        other->removeFromSuperview();
        delete other;
    }
    // The new view has to exist before the entries are read, because getDataFromDifferentType()
    // ends with the reload that fills it. Edit mode is not changed by the switch, so the clear bar
    // may be visible here and is brought in front of the new view.
    initHistorylassifyList();
    getDataFromDifferentType();
}

void SquareListsHistoryViewController::btnPress(platform::Control *sender)
{
    if (!sender)
        return;
    if (sender->tag() == kClearButtonTag) {
        const QPointer<SquareListsHistoryViewController> screen(this);
        // Nothing is deleted until the alert is confirmed. The kind is read at that moment, in
        // clearShownKind(), and not when the button is pressed.
        confirm(kRemoveAllText, [screen] {
            if (screen)
                screen->clearShownKind();
        });
        return;
    }
    if (sender->tag() != kEditButtonTag || !m_editButton)
        return;
    // The button's selected state is the edit flag: it is inverted here, and the clear bar's
    // visibility follows it.
    const bool editing = !m_editButton->isSelected();
    m_editButton->setSelected(editing);
    if (m_clearButton)
        m_clearButton->setVisible(editing);
    // cellForItem() sets the visibility of imageView2 from the edit state, so the grid has to
    // build its cells again after the change.
    reloadList();
}

void SquareListsHistoryViewController::confirm(const QString &message, std::function<void()> confirmed)
{
    auto *alert = new HXAlertView(QString(), message, {QStringLiteral("取消"), QStringLiteral("确认")},
                                  [confirmed = std::move(confirmed)](HXAlertView &, qint64 index) {
                                      // Index 1 is the second title, "确认". Any other index, such
                                      // as 0 for "取消", closes the question without calling the
                                      // action.
                                      if (index == 1)
                                          confirmed();
                                  });
    alert->show();
}

void SquareListsHistoryViewController::clearShownKind()
{
    // Emptied before the write, so that an empty list is handed over for the kind shown.
    m_classArray.clear();
    SquarePlayHistory::writeRemainingOfKind(m_isVedio, m_classArray);
    reloadList();
}

void SquareListsHistoryViewController::removeVideoAt(int index)
{
    // Checked again because the alert stood between the tap and this call: the index was stored
    // earlier, and both the kind and the list length must still fit it.
    if (!m_isVedio || index < 0 || index >= m_classArray.size())
        return;
    m_classArray.removeAt(index);
    SquarePlayHistory::writeRemainingOfKind(true, m_classArray);
    reloadList();
}

void SquareListsHistoryViewController::popController()
{
    ClassroomVideoGrid::popToSecondScreen(*this);
}

int SquareListsHistoryViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_classArray.size());
}

platform::TableViewCell *SquareListsHistoryViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    AudioTableViewCell *cell = AudioTableViewCell::discoveryCellWithTableView(&table);
    // Gives the table a plain cell when no audio cell is available, so it does not receive null.
    if (!cell)
        return new platform::TableViewCell(platform::TableViewCell::Style::Default, AudioTableViewCell::kReuseIdentifier);
    const QPointer<SquareListsHistoryViewController> screen(this);
    // A row past the end yields an invalid QVariant and so an empty map, which makes an item
    // without data instead of an out-of-range access. The path goes along so that
    // cellPlayButtonAction() can read the row from the button.
    cell->showResource(SquareResourceItem(m_classArray.value(path.row).toMap()), path, [screen](CustomButton *sender) {
        if (screen)
            screen->cellPlayButtonAction(sender);
    });
    return cell;
}

bool SquareListsHistoryViewController::canEditRow(platform::TableView &, const platform::IndexPath &)
{
    // Does not depend on the edit button, so audio rows can be deleted outside edit mode too.
    return true;
}

void SquareListsHistoryViewController::commitDelete(platform::TableView &table, const platform::IndexPath &path)
{
    if (m_isVedio || path.row < 0 || path.row >= m_classArray.size())
        return;
    // The entry leaves the array before deleteRows(), so that numberOfRows() already agrees with
    // the table after the removal. Deleting row 2 of 5 leaves 4, and the old row 3 becomes row 2.
    // No full reload is needed.
    m_classArray.removeAt(path.row);
    SquarePlayHistory::writeRemainingOfKind(false, m_classArray);
    table.deleteRows({path});
}

void SquareListsHistoryViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    playAudioEntry(path.row);
}

void SquareListsHistoryViewController::cellPlayButtonAction(CustomButton *sender)
{
    if (sender)
        playAudioEntry(sender->indexPath().row);
}

void SquareListsHistoryViewController::playAudioEntry(int row)
{
    platform::NavigationController *nav = navigationController();
    // Row taps and the cell's play button both arrive here, so the range and the navigation
    // controller are checked once for both.
    if (row < 0 || row >= m_classArray.size() || !nav)
        return;
    const QVariantMap entry = m_classArray.at(row).toMap();
    const SquareResourceItem item(entry);
    if (item.resourceUrl().isEmpty()) {
        // A classroom or section entry keeps its address under "Res_address".
        ClassroomVideoGrid::play(*this, entry);
        // Entries without a resource address are handed over as the raw map and do not reach the
        // web page below, which needs that address for its URL.
        return;
    }
    auto *page = new AudioWebViewController;
    page->setPageTitle(item.resourceName());
    page->setUrl(AudioWebViewController::urlForResource(item.resourceUrl()));
    nav->pushViewController(page, true);
}

int SquareListsHistoryViewController::numberOfItems(platform::CollectionView &, int)
{
    return int(m_classArray.size());
}

platform::CollectionViewCell *SquareListsHistoryViewController::cellForItem(platform::CollectionView &view,
                                                                           const platform::IndexPath &path)
{
    platform::CollectionViewCell *cell = view.dequeueReusableCell(StudySourceCell::kReuseIdentifier, path);
    // A cell of another type fails the cast and is returned as it came.
    if (auto *study = qobject_cast<StudySourceCell *>(cell)) {
        study->showResource(SquareResourceItem(m_classArray.value(path.item()).toMap()));
        // Set on each call and not just in edit mode, because a reused cell may still carry the
        // visibility from its last use.
        if (study->imageView2())
            study->imageView2()->setVisible(isEditing());
    }
    return cell;
}

void SquareListsHistoryViewController::didSelectItem(platform::CollectionView &, const platform::IndexPath &path)
{
    if (path.item() < 0 || path.item() >= m_classArray.size())
        return;
    if (isEditing()) {
        // In edit mode a tap asks for deletion and does not play. The index is kept in a member
        // and read only on confirmation, when removeVideoAt() checks it against the list once
        // more.
        m_removeIndex = path.item();
        const QPointer<SquareListsHistoryViewController> screen(this);
        confirm(kRemoveOneText, [screen] {
            if (screen)
                screen->removeVideoAt(screen->m_removeIndex);
        });
        return;
    }
    SquareVedioListViewController::pushMoviePlayer(navigationController(), SquareResourceItem(m_classArray.at(path.item()).toMap()));
}
