/*
 * Shows one day's pick-up records for one class, in sections by initial, with at most one row
 * open. Appearing, a pull, a chosen day or a class switch leads to getDataFromServer; a good reply
 * fills listArray, which reloadTableView groups into the sections the table reads. A Fetch, the
 * day and class asked for, travels with the call, so that late replies can be dropped and rows of
 * another day or class recognised. The day and the current class must therefore be set before a
 * fetch starts.
 */
#include "pickup/SafePickUpViewController.h"

#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "pickup/CalendarViewController.h"
#include "pickup/ChildPickUpRecord.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "pickup/PickUpEvent.h"
#include "pickup/SafePickTeacherView.h"
#include "pickup/TeacherSafePickCell.h"
#include "core/requests/SoapCall.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SectionIndexBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomImageView.h"

#include <QUrl>

#include <algorithm>

const QString SafePickUpViewController::kRegisteredUserText =
    QStringLiteral("您是注册用户，暂无数据，请联系学校管理员！");
const QString SafePickUpViewController::kFailureText = QStringLiteral("网络请求失败");

namespace {

const QString kSafePickUpDateSelected = QStringLiteral("Notification_For_SafePickUp_DateSelected");
// The status and navigation bars above the view, and the tab bar under the tab's list.
constexpr qreal kSafePickUpBarsHeight = 64;
constexpr qreal kSafePickUpTabBarHeight = 49;
// Sent as the row limit of a fetch. The reloads here put the start back to 0, and a loaded reply
// replaces the list and adds nothing to it.
constexpr int kSafePickUpLimit = 100;

void safePickUpIndicator(bool visible)
{
    platform::NetworkActivityIndicator::shared().setVisible(visible);
}

} // namespace

SafePickUpViewController::SafePickUpViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

SafePickUpViewController::~SafePickUpViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void SafePickUpViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    addObservers();
    const QRectF screen = platform::Screen::main().bounds();
    // On a screen 568 points high the list gets 568 - 64 = 504 when opened from the message home,
    // and 504 - 49 = 455 as a tab.
    qreal height = screen.height() - kSafePickUpBarsHeight;
    if (!m_fromMessageHome)
        height -= kSafePickUpTabBarHeight;
    tableSection = new platform::TableView(QRectF(0, 0, screen.width(), height), platform::TableView::Style::Plain);
    tableSection->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    tableSection->setBackgroundColor(Qt::transparent);
    tableSection->setDataSource(this);
    tableSection->setDelegate(this);
    view()->addSubview(tableSection);
    // The callbacks hold a guarded pointer, which turns null when the screen is deleted, so a late
    // pull does nothing.
    const QPointer<SafePickUpViewController> self(this);
    header = new platform::RefreshHeader(tableSection, [self] {
        if (!self)
            return;
        self->pageNumber = 0;
        self->getDataFromServer();
    });

    placeholder = new platform::ImageView(QRectF((screen.width() - 100) / 2, (screen.height() - 200) / 2, 100, 100),
                                          platform::Image::named(QStringLiteral("note_img.png")));
    placeholder->setUserInteractionEnabled(true);
    placeholder->setHidden(true);
    view()->addSubview(placeholder);

    fromHistory = false;
    listArray.clear();
    sections = {};
    indexArray = SafePickUpSections::indexTitles();
    selectIndex.reset();
}

void SafePickUpViewController::addObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Dropping the earlier registrations first keeps one observer per notification if this runs
    // again; otherwise one switch would start several fetches.
    center.removeObserver(this);
    const QPointer<SafePickUpViewController> self(this);
    center.addObserver(this, kSafePickUpDateSelected, [self](const platform::Notification &note) {
        if (self)
            self->dateSelected(note.userInfo.value(QStringLiteral("date")).toDateTime().date());
    });
    center.addObserver(this, AppNotifications::TeacherClassSwitched, [self](const platform::Notification &) {
        if (self)
            self->classesSwitch();
    });
    center.addObserver(this, AppNotifications::ParentsBabySwitched, [self](const platform::Notification &) {
        if (self)
            self->babiesSwitch();
    });
    center.addObserver(this, platform::Application::DidReceiveMemoryWarningNotification,
                       [](const platform::Notification &) { platform::ImageLoader::shared().didReceiveMemoryWarning(); });
}

void SafePickUpViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    if (m_fromMessageHome) {
        const QPointer<SafePickUpViewController> self(this);
        navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
            if (self)
                self->backAction();
        }));
    }
    // Runs before the test below because it sets dateString, which currentFetch reads. The other
    // way round, the list would be compared with the day shown before.
    initNavigationItemTitle();
    // A hidden instance may have fetched a chosen day; the label is today's again now.
    if (listArray.isEmpty() || m_listOf.day != currentFetch().day || m_listOf.classId != currentClassId()) {
        pageNumber = 0;
        getDataFromServer();
    }
}

void SafePickUpViewController::viewWillDisappear(bool animated)
{
    // Only this screen's requests: another instance's list goes on loading.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    // The emptied list makes the next appearance fetch again. The sections are left alone, and
    // since the table reads those, its rows stay in place while the screen slides away.
    listArray.clear();
    endRefreshing();
    // The date stays on the shell's bar: the screen is still seen while a screen slides over
    // it (the day chooser, a pushed note), and the tab chosen next titles the bar itself.
    UniversalViewController::viewWillDisappear(animated);
}

// Returns the screen to its state before the first fetch. The requests are cancelled first, so
// that no answer for the previous person fills the lists again. It may be called before the view
// exists: the data is cleared in any case, and the table and placeholder are touched only once
// loaded.
void SafePickUpViewController::forgetPerson()
{
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    fromHistory = false;
    dateString.clear();
    pageNumber = 0;
    listArray.clear();
    sections = {};
    m_listOf = {};
    m_sectionsOf = {};
    selectIndex.reset();
    if (!isViewLoaded())
        return;
    endRefreshing();
    showPlaceholder(false);
    tableSection->setContentOffset(QPointF(0, 0));
    tableSection->reloadData();
}

void SafePickUpViewController::initNavigationItemTitle()
{
    const QPointer<SafePickUpViewController> self(this);
    // Fills dateLabel as well as returning the container, so it has to come before
    // setDateLabelText, which writes to that label.
    m_titleContainer = makeDateTitleView(&dateLabel, [self] {
        if (self)
            self->historyButtonAction();
    });
    setDateLabelText(platform::Application::shared().now().date());
    placeTitleView(this, m_titleContainer, m_fromMessageHome);
}

// Needs no instance: the label goes back through the guarded pointer, which becomes null when the
// label is deleted. onCalendar must hold a function, as the button calls it unchecked. In the 140
// point container the label takes 0 to 100 and the button 100 to 130.
platform::View *SafePickUpViewController::makeDateTitleView(QPointer<platform::Label> *label, std::function<void()> onCalendar)
{
    auto *container = new platform::View(QRectF(0, 0, 140, 49));
    auto *date = new platform::Label(QRectF(0, 0, 100, 44));
    date->setFont(platform::Font::boldSystem(16));
    date->setTextColor(Qt::white);
    date->setTextAlignment(Qt::AlignCenter);
    date->setBackgroundColor(Qt::transparent);
    // A two-digit month and day fill more than the label at 16 points.
    date->setAdjustsFontSizeToFitWidth(true);
    container->addSubview(date);
    *label = date;
    auto *calendar = new platform::Button(QRectF(100, 0, 30, 40));
    calendar->setImage(platform::Image::named(QStringLiteral("choosetime_bth.png")));
    calendar->addTarget(platform::Control::Event::TouchUpInside,
                        [onCalendar = std::move(onCalendar)](platform::Control *) { onCalendar(); });
    container->addSubview(calendar);
    return container;
}

// Puts the title on one navigation item and clears the other, so that the date is not left on
// both. The tab controller's item is used only when there is one and the screen has no bar of its
// own; without tabs the screen's item is taken whatever ownBar says.
void SafePickUpViewController::placeTitleView(platform::ViewController *screen, platform::View *container, bool ownBar)
{
    platform::TabBarController *tabs = screen->tabBarController();
    if (!ownBar && tabs) {
        tabs->navigationItem()->setTitleView(container);
        screen->navigationItem()->setTitleView(nullptr);
    } else {
        screen->navigationItem()->setTitleView(container);
        if (tabs)
            tabs->navigationItem()->setTitleView(nullptr);
    }
}

// Returns nothing about the choice: this screen receives the day through the date notification
// registered in addObservers, which calls dateSelected.
void SafePickUpViewController::presentDayChooser(platform::ViewController *screen)
{
    auto *chooser = new CalendarViewController;
    chooser->setCalendarType(0);
    screen->presentViewController(new platform::NavigationController(chooser), true);
}

// Keeps the label and the day sent to the server in step. dateString is set even when no label
// exists, and it depends on fromHistory, so a caller changing that flag must do so first.
void SafePickUpViewController::setDateLabelText(const QDate &day)
{
    if (dateLabel)
        dateLabel->setText(PickUpEvent::dateLabelText(day));
    dateString = PickUpEvent::dayString(day, fromHistory, platform::Application::shared().now());
}

QString SafePickUpViewController::currentClassId()
{
    return PickUpEvent::text(SettingData::sharedSettingData().currentClassDict, QStringLiteral("classId"));
}

SafePickUpViewController::Fetch SafePickUpViewController::currentFetch() const
{
    // Takes only the first ten characters, while the call sends dateString whole. Whatever follows
    // them cannot make two fetches for the same day look different.
    return {dateString.left(10), currentClassId()};
}

bool SafePickUpViewController::isCurrent(const Fetch &fetch) const
{
    const Fetch now = currentFetch();
    return fetch.day == now.day && fetch.classId == now.classId;
}

// Starts one fetch for the day in dateString and the current class. A user with role 2 gets an
// alert in place of a call, and the refresh header is closed there because no callback will come
// to close it.
void SafePickUpViewController::getDataFromServer()
{
    // Out of the tab set it still hears logins and switches, but asks nothing for them.
    if (isDropped())
        return;
    SettingData &data = SettingData::sharedSettingData();
    if (data.systemUserRole == 2) {
        auto *alert = new platform::AlertView(kRegisteredUserText, QString(), nullptr, QStringLiteral("我知道了"));
        alert->show();
        endRefreshing();
        tableSection->reloadData();
        return;
    }
    safePickUpIndicator(true);
    // Taken before the call and copied into its callbacks, so an answer is measured against what
    // was asked, even if the day or class has changed by then.
    const Fetch fetch = currentFetch();
    auto call = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("BabySafelyInterface.asmx")),
                                  QString::fromLatin1(SafePickUpReply::kOperation),
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("userType"), data.oldType},
                                   {QStringLiteral("classId"), fetch.classId},
                                   {QStringLiteral("data"), dateString},
                                   {QStringLiteral("start"), QString::number(pageNumber)},
                                   {QStringLiteral("limit"), QString::number(kSafePickUpLimit)}});
    // The owner is what cancelAllOwnedBy looks for when the screen disappears or forgets the
    // person; without it the call would go on.
    call->setOwner(this);
    const QPointer<SafePickUpViewController> self(this);
    call->setFinishedCallback([self, fetch](platform::HttpRequest &r) {
        // Comes before the check of self, so the indicator goes off even when the screen was
        // deleted during the call. The failed and cancelled callbacks do the same.
        safePickUpIndicator(false);
        if (!self)
            return;
        // A finished call can still carry an error, so this is checked before the body is read.
        if (r.error() != platform::HttpError::None)
            self->fetchFailed(fetch);
        else
            self->fetchFinished(fetch, SafePickUpReply::read(r.responseData()));
    });
    call->setFailedCallback([self, fetch](platform::HttpRequest &) {
        safePickUpIndicator(false);
        if (self)
            self->fetchFailed(fetch);
    });
    // A cancelled call shows no message and keeps the rows; only the refresh header is closed.
    call->setCancelledCallback([self](platform::HttpRequest &) {
        safePickUpIndicator(false);
        if (self)
            self->endRefreshing();
    });
    call->startAsynchronous();
}

// Sorts a reply into three outcomes. An unreadable one is handled as a failed call, a refused one
// shows the placeholder and the error, and a loaded one replaces the list, with the placeholder
// shown when it brings no children. An answer for a day or class no longer chosen is dropped
// before anything changes.
void SafePickUpViewController::fetchFinished(const Fetch &fetch, const SafePickUpReply &reply)
{
    if (!isCurrent(fetch))
        return;
    showPlaceholder(false);
    switch (reply.kind) {
    case SafePickUpReply::Kind::Unreadable:
        fetchFailed(fetch);
        return;
    case SafePickUpReply::Kind::Refused:
        clearRowsNotOf(fetch);
        endRefreshing();
        tableSection->reloadData();
        showPlaceholder(true);
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kFailureText);
        return;
    case SafePickUpReply::Kind::Loaded:
        break;
    }
    platform::ProgressHUD::dismissBusy();
    showPlaceholder(reply.children.isEmpty());
    listArray = reply.children;
    // Marks which day and class listArray belongs to. The sections carry their own mark,
    // m_sectionsOf, because they change only when reloadTableView runs.
    m_listOf = fetch;
    platform::Dispatch::main(this, [self = QPointer<SafePickUpViewController>(this)] {
        if (self)
            self->reloadTableView();
    });
}

void SafePickUpViewController::fetchFailed(const Fetch &fetch)
{
    if (!isCurrent(fetch))
        return;
    // A failed refresh of the day and class already shown keeps their rows; after a change of day
    // or class the old rows go, so they cannot stand under the new date.
    clearRowsNotOf(fetch);
    endRefreshing();
    tableSection->reloadData();
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kFailureText);
}

// The list and the sections are judged separately because they can differ: viewWillDisappear
// empties the list but leaves the sections. Cleared sections take the new mark, since being empty
// they are no longer rows of the earlier fetch.
void SafePickUpViewController::clearRowsNotOf(const Fetch &fetch)
{
    if (m_listOf.day != fetch.day || m_listOf.classId != fetch.classId)
        listArray.clear();
    if (m_sectionsOf.day != fetch.day || m_sectionsOf.classId != fetch.classId) {
        sections = {};
        m_sectionsOf = fetch;
    }
}

void SafePickUpViewController::reloadTableView()
{
    // Sections and their mark change together, before the reload, because the table asks for its
    // counts and rows from sections.
    sections = SafePickUpSections::group(listArray);
    m_sectionsOf = m_listOf;
    endRefreshing();
    tableSection->reloadData();
}

void SafePickUpViewController::showPlaceholder(bool shown)
{
    placeholder->setHidden(!shown);
    // Brought to the front because another sibling, such as the table, could otherwise cover it.
    if (shown)
        placeholder->raise();
}

void SafePickUpViewController::endRefreshing()
{
    if (header && header->isRefreshing())
        header->endRefreshing();
}

void SafePickUpViewController::dateSelected(const QDate &day)
{
    // Set before setDateLabelText, which passes the flag on when it makes dateString.
    fromHistory = true;
    setDateLabelText(day);
    tableSection->setContentOffset(QPointF(0, 0));
    pageNumber = 0;
    getDataFromServer();
}

// Closes the open row and scrolls to the top, then takes the new class from classesArray by
// selectedRow. Whoever posts the switch must have set that row before; a row out of range leaves
// the current class as it is. The class is stored before the fetch, which reads its id.
void SafePickUpViewController::classesSwitch()
{
    // The open row was a child of the class before.
    selectIndex.reset();
    tableSection->reloadData();
    tableSection->setContentOffset(QPointF(0, 0));
    SettingData &data = SettingData::sharedSettingData();
    if (data.selectedRow >= 0 && data.selectedRow < data.classesArray.size())
        data.currentClassDict = data.classesArray.at(data.selectedRow).toMap();
    pageNumber = 0;
    getDataFromServer();
}

void SafePickUpViewController::historyButtonAction()
{
    presentDayChooser(this);
}

void SafePickUpViewController::backAction()
{
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
    m_fromMessageHome = false;
}

QVariantMap SafePickUpViewController::childAt(const platform::IndexPath &path) const
{
    // A path that no longer exists gives an empty map and does not fail, so a tap arriving after
    // the sections changed finds no events.
    return sections.children(path.section).value(path.row).toMap();
}

void SafePickUpViewController::isCreditImageTap(const platform::IndexPath &path)
{
    const QVariantList events = ChildPickUpRecord::events(childAt(path));
    platform::NavigationController *nav = navigationController();
    // Must come before constFirst, which may not be called on an empty list.
    if (events.isEmpty() || !nav)
        return;
    nav->pushViewController(MainLeavingNoteViewController::fromPickUpEvent(events.constFirst().toMap()), true);
}

void SafePickUpViewController::imageSingleTap(const platform::IndexPath &path, int position)
{
    // The event is looked up again at the tap by path and position, and no popup opens when there
    // is none.
    if (const auto event = PickUpEvent::eventAt(ChildPickUpRecord::events(childAt(path)), position))
        showPopupView(*event, PickUpEvent::eventLine(*event));
}

void SafePickUpViewController::showPopupView(const QVariantMap &event, const QString &line)
{
    // The photo fills 10 to 210 of the panel's 240 points in height. Below it, from 215 to 235,
    // the two labels share the width as 10 to 150 and 150 to 290.
    auto *panel = new platform::View(QRectF(0, 0, 300, 240));
    panel->setBackgroundColor(Qt::white);
    panel->setCornerRadius(8);
    auto *photo = new platform::ImageView(QRectF(10, 10, 280, 200));
    photo->setBackgroundColor(QColor(240, 240, 240));
    photo->setContentMode(platform::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    photo->setUserInteractionEnabled(true);
    const QString big = PickUpEvent::text(event, QStringLiteral("photosBigUrl"));
    if (big.isEmpty())
        photo->setImage(platform::Image::named(QStringLiteral("no_image_big_bg.png")));
    else
        platform::ImageLoader::shared().setImage(photo, QUrl(big));
    panel->addSubview(photo);
    auto *lineLabel = new platform::Label(QRectF(10, 215, 140, 20), line);
    lineLabel->setFont(platform::Font::boldSystem(14));
    lineLabel->setTextColor(platform::Color::darkGray());
    lineLabel->setBackgroundColor(Qt::transparent);
    // A whole date and time is wider than the label at 14 points: it shrinks rather than lose the time.
    lineLabel->setAdjustsFontSizeToFitWidth(true);
    panel->addSubview(lineLabel);
    auto *state = new platform::Label(QRectF(150, 215, 140, 20), PickUpEvent::popupStateText(event));
    state->setFont(platform::Font::boldSystem(14));
    state->setTextColor(PickUpEvent::popupStateColor(event));
    state->setBackgroundColor(Qt::transparent);
    panel->addSubview(state);
    platform::ModalPanel::shared().showWithContentView(panel, true);
}

int SafePickUpViewController::sectionForSectionIndexTitle(const QString &title) const
{
    return sections.sectionForIndexTitle(title);
}

void SafePickUpViewController::jumpToIndexTitle(const QString &title)
{
    tableSection->scrollToSectionIndexTitle(title);
}

int SafePickUpViewController::numberOfSections(platform::TableView &)
{
    return int(sections.allKeys.size());
}

int SafePickUpViewController::numberOfRows(platform::TableView &, int section)
{
    return sections.rowCount(section);
}

QString SafePickUpViewController::titleForHeader(platform::TableView &, int section)
{
    return sections.allKeys.value(section);
}

std::optional<qreal> SafePickUpViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    // An empty selectIndex equals no path, so with nothing open all rows get the plain height.
    return selectIndex == path ? TeacherSafePickCell::kExpandedHeight : TeacherSafePickCell::kRowHeight;
}

// Gestures are attached once, when a cell is created, and everything that depends on the row is
// set again on every call. A reused cell therefore gathers no second set of handlers, and each
// value needs its empty case, or the row shown before would leave traces.
platform::TableViewCell *SafePickUpViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    auto *cell = qobject_cast<TeacherSafePickCell *>(table.dequeueReusableCell(TeacherSafePickCell::kReuseIdentifier));
    if (!cell) {
        // The list always shows its "a" to "z" index.
        cell = new TeacherSafePickCell(table.frame().width(), platform::SectionIndexBar::kWidth);
        const QPointer<SafePickUpViewController> self(this);
        const QPointer<TeacherSafePickCell> guarded(cell);
        // Every state icon takes its tap, so a tap on it never reaches the row under it; only a
        // leave icon acts on it.
        cell->isCreditImageV->addGestureRecognizer(new platform::TapGestureRecognizer([self, guarded](platform::GestureRecognizer *) {
            // The path is read from the icon at the time of the tap and not captured, because a
            // reused cell will have moved to another row.
            if (self && guarded && guarded->isCreditImageV->pkID() == QLatin1String("leave"))
                self->isCreditImageTap(guarded->isCreditImageV->indexPath());
        }));
        for (int i = 0; i < 4; ++i) {
            SafePickTeacherView *tile = cell->images[i];
            tile->backImage->addGestureRecognizer(new platform::TapGestureRecognizer([self, tile, i](platform::GestureRecognizer *) {
                if (self && tile->hasEvent())
                    self->imageSingleTap(tile->indexPath, i);
            }));
        }
    }
    const QVariantMap child = childAt(path);
    const QVariantList events = ChildPickUpRecord::events(child);
    cell->backView->setIndexPath(path);
    platform::ImageLoader::shared().setImage(cell->avatar, QUrl(ChildPickUpRecord::headPhoto(child)),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    cell->username->setText(ChildPickUpRecord::name(child));
    const std::optional<QVariantMap> summary = PickUpEvent::summaryEvent(events);
    cell->timeLabel->setText(summary ? PickUpEvent::eventLine(*summary) : QString());
    cell->isCreditImageV->setIndexPath(path);
    const bool onLeave = summary && PickUpEvent::state(*summary) == PickUpEvent::State::OnLeave;
    cell->isCreditImageV->setImage(summary ? platform::Image::named(PickUpEvent::rowIcon(*summary)) : platform::Image());
    // This mark is what the tap handler tests. It is emptied for the other states, so a cell that
    // showed a child on leave does not keep opening a note.
    cell->isCreditImageV->setPkID(onLeave ? QStringLiteral("leave") : QString());
    // Where no icon shows, the place belongs to the row.
    cell->isCreditImageV->setUserInteractionEnabled(summary.has_value());
    cell->bindDataWithSelect(selectIndex == path);
    // All four tiles are set even with fewer events: with two, and eventAt giving nothing beyond
    // them, tiles 2 and 3 turn blank.
    for (int i = 0; i < 4; ++i)
        cell->images[i]->setEvent(PickUpEvent::eventAt(events, i), path);
    return cell;
}

// Opens the tapped row or closes it if it was open; as selectIndex holds one path, opening a row
// closes the other.
void SafePickUpViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    const bool collapsing = selectIndex == path;
    if (collapsing)
        selectIndex.reset();
    else
        selectIndex = path;
    // Reloaded before the scroll below, so that the scroll works with the row's new height.
    table.reloadData();
    // Opening the very last row extends the list downwards, so that row is scrolled up to show its
    // tiles. With 3 sections and 5 rows in the last, this is section 2, row 4.
    const int lastSection = table.numberOfSections() - 1;
    if (!collapsing && path.section == lastSection && path.row == table.numberOfRows(lastSection) - 1)
        table.scrollToRow(path, platform::TableView::ScrollPosition::Bottom, true);
}
