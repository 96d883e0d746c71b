/*
 * Shows the play history as a grid in which a tap plays an entry or, while editing, asks to remove
 * it. The list is taken from SettingData into m_classArray when the screen appears. Removals go
 * through an alert whose tag says what was asked; only a confirmed one changes the array, which is
 * then written back as a whole and the grid reloaded.
 */
#include "square/SquareHistoryViewController.h"

#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "square/ClassroomVideoGrid.h"
#include "square/SquarePlayHistory.h"
#include "square/StudySourceCell.h"
#include "widgets/HXAlertView.h"

const QString SquareHistoryViewController::kSearchNotification = QStringLiteral("Notification_For_search");

namespace {
// The icon goes with the button's title: the "complete" one beside "完成" while editing, the "edit"
// one beside "编辑" otherwise.
QString squareHistoryEditIcon(bool editing)
{
    return editing ? QStringLiteral("editor_btn_complete.png") : QStringLiteral("editor_btn_edit.png");
}
} // namespace

SquareHistoryViewController::SquareHistoryViewController(QObject *parent) : UniversalViewController(parent) {}

void SquareHistoryViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    const QRectF screen = platform::Screen::main().bounds();
    const qreal width = screen.width();
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    const QPointer<SquareHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self)
            ClassroomVideoGrid::popToSecondScreen(*self);
    }));
    initNavigationItem(QStringLiteral("播放历史"));
    // Kept without an action, as the other history screens' search buttons.
    auto *search = new platform::Button(QRectF(0, 0, 30, 30));
    search->setBackgroundImage(platform::Image::named(QStringLiteral("mvideosearch")));
    search->setBackgroundImage(platform::Image::named(QStringLiteral("mvideosearch_click")), platform::Control::Highlighted);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(search));

    auto *bar = new platform::View(QRectF(0, 0, width, 40));
    bar->setBackgroundColor(Qt::white);
    auto *line = new platform::View(QRectF(0, 39, width, 1));
    line->setBackgroundColor(platform::Color::lightGray());
    bar->addSubview(line);
    m_clearImage = new platform::ImageView(QRectF(10, 15, 10, 10), platform::Image::named(QStringLiteral("clear.png")));
    bar->addSubview(m_clearImage);
    const QColor dark = platform::Color::rgb(51, 51, 51);
    m_clearButton = new platform::Button(QRectF(20, 10, 30, 20));
    m_clearButton->setTitle(QStringLiteral("清空"));
    m_clearButton->setTitleColor(dark);
    m_clearButton->setTitleFont(platform::Font::boldSystem(13));
    // Both buttons report to btnPress, which tells them apart by this tag alone.
    m_clearButton->setTag(kClearButtonTag);
    bar->addSubview(m_clearButton);
    auto *title = new platform::Label(QRectF(120, 10, 80, 20), QStringLiteral("播放历史"));
    title->setFont(platform::Font::boldSystem(16));
    title->setTextAlignment(Qt::AlignCenter);
    title->setBackgroundColor(platform::Color::clear());
    bar->addSubview(title);
    m_editImage = new platform::ImageView(QRectF(width - 50, 15, 10, 10));
    m_editImage->setBackgroundColor(platform::Color::clear());
    bar->addSubview(m_editImage);
    view()->addSubview(bar);
    // Added to the screen's view rather than to the bar. The bar starts at (0, 0), so the
    // coordinates agree, but the button has to be added after the bar to lie above it.
    m_editButton = new platform::Button(QRectF(width - 40, 10, 30, 20));
    m_editButton->setTitle(QStringLiteral("编辑"));
    // This title belongs to the selected state, so setSelected in btnPress is enough to switch the
    // text.
    m_editButton->setTitle(QStringLiteral("完成"), platform::Control::Selected);
    m_editButton->setTitleColor(dark);
    m_editButton->setTitleFont(platform::Font::boldSystem(13));
    m_editButton->setTag(kEditButtonTag);
    view()->addSubview(m_editButton);
    for (platform::Button *button : {m_clearButton.data(), m_editButton.data()})
        button->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *sender) {
            if (self)
                self->btnPress(sender);
        });

    // The grid begins right under the 40 high bar. On a 568 high screen it is 464 high and ends at
    // 504.
    m_grid = ClassroomVideoGrid::makeGrid(QRectF(0, 40, width, screen.height() - 104),
                                          QSizeF(StudySourceCell::kWidth, StudySourceCell::kHeight), false);
    m_grid->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    m_grid->setDataSource(this);
    m_grid->setDelegate(this);
    view()->addSubview(m_grid);

    // The screen opens outside editing, so the clear button and its icon start hidden; btnPress
    // shows them.
    m_editImage->setImage(platform::Image::named(squareHistoryEditIcon(false)));
    m_clearButton->setVisible(false);
    m_clearImage->setVisible(false);
    m_classArray.clear();
}

void SquareHistoryViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // A list that still has entries is kept when the screen appears again, for instance after
    // playback. An empty one is read from the settings anew, which is also how the first
    // appearance gets its data.
    if (!m_classArray.isEmpty())
        return;
    m_classArray = SettingData::sharedSettingData().historyArray;
    m_grid->reloadData();
}

void SquareHistoryViewController::viewWillDisappear(bool animated)
{
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void SquareHistoryViewController::btnPress(platform::Control *sender)
{
    if (!sender)
        return;
    if (sender->tag() == kClearButtonTag) {
        // Nothing is cleared yet; that waits for the alert's answer.
        askToRemove(kRemoveAllAlertTag, QStringLiteral("确定要清空全部列表信息吗？"));
        return;
    }
    if (sender->tag() != kEditButtonTag)
        return;
    // The new state is the opposite of the button's present one, and title, icon and clear
    // controls all follow this one value.
    const bool editing = !m_editButton->isSelected();
    m_editButton->setSelected(editing);
    m_editImage->setImage(platform::Image::named(squareHistoryEditIcon(editing)));
    m_clearButton->setVisible(editing);
    m_clearImage->setVisible(editing);
    // Needed because the visibility of imageView2 is set only in cellForItem; without a reload the
    // cells on view would keep their old look.
    m_grid->reloadData();
}

void SquareHistoryViewController::askToRemove(int alertTag, const QString &message)
{
    const QPointer<SquareHistoryViewController> self(this);
    // The order of the titles matters: index 0 cancels and index 1 confirms, as
    // alertViewClickedButtonAtIndex expects. The tag is captured by value, so the answer still
    // knows its question after this method has returned.
    auto *alert = new HXAlertView(QString(), message, {QStringLiteral("取消"), QStringLiteral("确认")},
                                  [self, alertTag](HXAlertView &, qint64 index) {
                                      if (self)
                                          self->alertViewClickedButtonAtIndex(alertTag, int(index));
                                  });
    alert->setTag(alertTag);
    alert->show();
}

void SquareHistoryViewController::alertViewClickedButtonAtIndex(int alertTag, int buttonIndex)
{
    if (buttonIndex != 1) // "取消"
        return;
    if (alertTag == kRemoveOneAlertTag) {
        // The index was stored when the entry was tapped, so it is checked against the list as it
        // is now: with three entries, 0 to 2 pass, while 3 or a negative value removes nothing.
        if (m_removeIndex < 0 || m_removeIndex >= m_classArray.size())
            return;
        m_classArray.removeAt(m_removeIndex);
    } else if (alertTag == kRemoveAllAlertTag) {
        m_classArray.clear();
    } else {
        // An unknown tag ends here, before anything is written.
        return;
    }
    // The whole remaining list is stored, not just the change. The edit button is left alone, so
    // editing goes on and further entries can be removed.
    SquarePlayHistory::writeList(m_classArray);
    m_grid->reloadData();
}

void SquareHistoryViewController::sendNotification()
{
    platform::NotificationCenter::defaultCenter().post(kSearchNotification, this);
}

int SquareHistoryViewController::numberOfItems(platform::CollectionView &, int)
{
    return int(m_classArray.size());
}

platform::CollectionViewCell *SquareHistoryViewController::cellForItem(platform::CollectionView &view,
                                                                        const platform::IndexPath &path)
{
    platform::CollectionViewCell *cell = view.dequeueReusableCell(StudySourceCell::kReuseIdentifier, path);
    if (auto *study = qobject_cast<StudySourceCell *>(cell)) {
        // An index outside the list yields an empty map here instead of an invalid access. A cell
        // of another type is returned unfilled.
        ClassroomVideoGrid::fill(*study, m_classArray.value(path.item()).toMap());
        // Set in both directions, because a reused cell may still carry the look of the other
        // mode.
        if (study->imageView2())
            study->imageView2()->setVisible(isEditing());
    }
    return cell;
}

void SquareHistoryViewController::didSelectItem(platform::CollectionView &, const platform::IndexPath &path)
{
    // The bounds check protects the at() below, which requires a valid index, and keeps a bad one
    // out of m_removeIndex.
    if (path.item() < 0 || path.item() >= m_classArray.size())
        return;
    if (isEditing()) {
        // Stored before the question is shown, since the answer carries only the alert's tag and
        // the button, not the entry.
        m_removeIndex = path.item();
        askToRemove(kRemoveOneAlertTag, QStringLiteral("确定要删除吗？"));
        return;
    }
    ClassroomVideoGrid::play(*this, m_classArray.at(path.item()).toMap());
}
