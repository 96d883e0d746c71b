/*
 * Runs a three-section table (the child, the events of a day, the persons) fed by two independent
 * SOAP fetches. The events land in listArray and the child with its persons in dataArray, while
 * m_eventsOf and m_personsOf record whose data each list holds. Every fetch carries the child and
 * day it was sent for, and its answer is dropped when the screen has moved on. Notifications of
 * logins, switches and edits start new fetches, viewWillAppear repeats what is missing or out of
 * date, and viewWillDisappear cancels what is still running.
 */
#include "pickup/PickChildrenViewController.h"

#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/requests/SoapCall.h"
#include "pickup/AddRecognizePersonViewController.h"
#include "pickup/CustmoasButton.h"
#include "pickup/DeleteRecognizePersonRequest.h"
#include "pickup/HeaderCell.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "pickup/ParentPickUpReply.h"
#include "pickup/ParentsSafePickCell.h"
#include "pickup/PickUpEvent.h"
#include "pickup/RecognizeImagesCell.h"
#include "pickup/SafePickUpViewController.h"
#include "pickup/UpdataStudentHeaderViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomImageView.h"
#include "widgets/HXAlertView.h"

#include <QUrl>

const QString PickChildrenViewController::kFailureText = QStringLiteral("网络请求失败");

namespace {

const QString kPickChildrenDateSelected = QStringLiteral("Notification_For_SafePickUp_DateSelected");
// The status and navigation bars above the view and the tab bar under it.
constexpr qreal kPickChildrenBars = 64 + 49;
// The event section has this many rows whatever the reply holds: with two events, rows 2 and 3 are
// blank, and a fifth event would get no row.
constexpr int kPickChildrenEvents = 4;

// Each fetch that switches this on switches it off in its finished, failed and cancelled callbacks
// alike; a new way for a fetch to end must do the same.
void pickChildrenIndicator(bool visible)
{
    platform::NetworkActivityIndicator::shared().setVisible(visible);
}

// Read from the shared settings at each call and never stored, so a fetch or a comparison made
// after a switch sees the new child at once.
QString pickChildrenBabyId()
{
    return PickUpEvent::text(SettingData::sharedSettingData().currentClassDict, QStringLiteral("classRoleId"));
}

} // namespace

PickChildrenViewController::PickChildrenViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

PickChildrenViewController::~PickChildrenViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The table holds plain pointers to this object as data source and delegate, so they are
    // cleared before it goes. There is no table to clear if the view was never loaded.
    if (tableSection) {
        tableSection->setDataSource(nullptr);
        tableSection->setDelegate(nullptr);
    }
}

void PickChildrenViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Called with the view and not from the constructor, because several handlers use tableSection
    // without a null test.
    addObservers();
    fromHistory = false;
    selectIndex.reset();
    // Both lists start empty, which makes the first viewWillAppear schedule the initial fetches.
    listArray.clear();
    dataArray.clear();
    const QRectF screen = platform::Screen::main().bounds();
    // On a screen 667 points high the table gets 667 - 113 = 554.
    tableSection = new platform::TableView(QRectF(0, 0, screen.width(), screen.height() - kPickChildrenBars),
                                           platform::TableView::Style::Plain);
    tableSection->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    tableSection->setBackgroundColor(Qt::transparent);
    tableSection->setDataSource(this);
    tableSection->setDelegate(this);
    view()->addSubview(tableSection);
    const QPointer<PickChildrenViewController> self(this);
    // Pulling down asks for the events again but not for the persons; eventsFinished or
    // fetchFailed closes the header.
    header = new platform::RefreshHeader(tableSection, [self] {
        if (self)
            self->getChilrenSafePickUpDataFromServer();
    });
}

void PickChildrenViewController::addObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Dropping the earlier registrations first makes a repeated call harmless; otherwise each
    // notification would run its handler twice.
    center.removeObserver(this);
    const QPointer<PickChildrenViewController> self(this);
    // Registers a handler that takes no arguments. The inner lambda copies self and handler
    // because it outlives this function, and it calls through the guarded pointer only while the
    // screen exists.
    const auto on = [&](const QString &name, void (PickChildrenViewController::*handler)()) {
        center.addObserver(this, name, [self, handler](const platform::Notification &) {
            if (self)
                ((*self).*handler)();
        });
    };
    // Registered apart from the others because its handler needs the day carried in the
    // notification.
    center.addObserver(this, kPickChildrenDateSelected, [self](const platform::Notification &note) {
        if (self)
            self->dateSelected(note.userInfo.value(QStringLiteral("date")).toDateTime().date());
    });
    on(AppNotifications::RegisterSuccess, &PickChildrenViewController::registerSuccess);
    on(AddRecognizePersonViewController::kSavedNotification, &PickChildrenViewController::addRecogizerPersonSuccess);
    on(UpdataStudentHeaderViewController::kUpdatedNotification, &PickChildrenViewController::updateStudentHeaderSuccess);
    on(AppNotifications::TeacherClassSwitched, &PickChildrenViewController::classesSwitch);
    on(AppNotifications::ParentsBabySwitched, &PickChildrenViewController::babiesSwitch);
}

void PickChildrenViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Must come first: it resets dateString to today, and currentFetch below builds its day from
    // that text.
    initNavigationItemTitle();
    // An empty list counts as not loaded, so a day without events is asked for again at each
    // appearance, together with the persons.
    if (listArray.isEmpty() || dataArray.isEmpty()) {
        fetchBothAfter(kAppearDelayMs);
        return;
    }
    // Back from a pushed screen the label shows today again: events of another day or
    // child than the label's are fetched anew.
    const Fetch now = currentFetch();
    if (m_eventsOf.babyId != now.babyId || m_eventsOf.day != now.day)
        getChilrenSafePickUpDataFromServer();
}

void PickChildrenViewController::viewWillDisappear(bool animated)
{
    // Only this screen's fetches and delete; a cancelled delete closes its HUD.
    TolvaneRequest::cancelAllOwnedBy(this);
    // The cancelled callbacks only switch off the activity indicator, so a refresh header opened
    // by a cancelled fetch has to be closed here.
    endRefreshing();
    UniversalViewController::viewWillDisappear(animated);
}

// Returns the screen to its state before the first fetch. Requests are cancelled before the lists
// are emptied, so that no late answer fills them again, and both ownership marks are cleared with
// the data they describe. It also works before the view is loaded; the table and header are then
// left alone.
void PickChildrenViewController::forgetPerson()
{
    TolvaneRequest::cancelAllOwnedBy(this);
    fromHistory = false;
    dateString.clear();
    listArray.clear();
    dataArray.clear();
    selectIndex.reset();
    m_eventsOf = {};
    m_personsOf.clear();
    if (!isViewLoaded())
        return;
    endRefreshing();
    tableSection->setContentOffset(QPointF(0, 0));
    tableSection->reloadData();
}

void PickChildrenViewController::initNavigationItemTitle()
{
    const QPointer<PickChildrenViewController> self(this);
    // makeDateTitleView is given the address of dateLabel, so it has to run before
    // setDateLabelText writes to that label. The title is built anew at each appearance.
    m_titleContainer = SafePickUpViewController::makeDateTitleView(&dateLabel, [self] {
        if (self)
            self->historyButtonAction();
    });
    setDateLabelText(platform::Application::shared().now().date());
    SafePickUpViewController::placeTitleView(this, m_titleContainer, false);
}

void PickChildrenViewController::setDateLabelText(const QDate &day)
{
    if (dateLabel)
        dateLabel->setText(PickUpEvent::dateLabelText(day));
    // Updated even when there is no label, since the events request sends this text and
    // currentFetch compares its start. fromHistory goes into it, so callers set that flag first.
    dateString = PickUpEvent::dayString(day, fromHistory, platform::Application::shared().now());
}

PickChildrenViewController::Fetch PickChildrenViewController::currentFetch() const
{
    // Ten characters keep only the day of a text such as "2024-05-06 08:30:00", so two fetches
    // made at different times of one day count as the same.
    return {pickChildrenBabyId(), dateString.left(10)};
}

void PickChildrenViewController::fetchBothAfter(int ms)
{
    const QPointer<PickChildrenViewController> self(this);
    // Counts the delayed fetches still waiting: raised here and lowered when the timer fires. A
    // second call within the delay does not replace the first, so both will run.
    ++m_deferredFetches;
    platform::Dispatch::after(ms, this, [self] {
        if (!self)
            return;
        --self->m_deferredFetches;
        // Child and day are read now and not when the delay began, so a switch made meanwhile is
        // already taken into account.
        self->getChilrenSafePickUpDataFromServer();
        self->getRecoginitionPensonDataFromServer();
    });
}

void PickChildrenViewController::getChilrenSafePickUpDataFromServer()
{
    // Out of the tab set it still hears logins and switches, but asks nothing for them.
    if (isDropped())
        return;
    pickChildrenIndicator(true);
    const SettingData &data = SettingData::sharedSettingData();
    // A copy travels with the request into its callbacks, where it tells what the answer belongs
    // to. The request itself sends the full dateString, not the shortened day.
    const Fetch fetch = currentFetch();
    auto call = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("BabySafelyInterface.asmx")),
                                  QString::fromLatin1(ParentPickUpReply::kOperation),
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("babyId"), fetch.babyId},
                                   {QStringLiteral("date"), dateString},
                                   {QStringLiteral("type"), data.oldType}});
    call->setTag(QStringLiteral("safePickData"));
    // The owner is what cancelAllOwnedBy matches when the screen disappears or forgets its person.
    call->setOwner(this);
    const QPointer<PickChildrenViewController> self(this);
    call->setFinishedCallback([self, fetch](platform::HttpRequest &r) {
        // The indicator belongs to the whole application, so it is switched off before the test
        // for self and also when the screen is gone.
        pickChildrenIndicator(false);
        if (self)
            self->eventsFinished(fetch, ParentPickUpReply::read(r.responseData()));
    });
    call->setFailedCallback([self, fetch](platform::HttpRequest &) {
        pickChildrenIndicator(false);
        if (self)
            self->fetchFailed(fetch, true);
    });
    call->setCancelledCallback([](platform::HttpRequest &) { pickChildrenIndicator(false); });
    call->startAsynchronous();
}

void PickChildrenViewController::getRecoginitionPensonDataFromServer()
{
    // Out of the tab set it still hears logins and switches, but asks nothing for them.
    if (isDropped())
        return;
    pickChildrenIndicator(true);
    const Fetch fetch = currentFetch();
    // Only the child and the user are sent: the persons do not depend on the day, and neither
    // personsFinished nor fetchFailed compares the day for this request.
    auto call = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("IdentificationInterface.asmx?op=getIdentification")),
                                  QString::fromLatin1(RecognizeChildReply::kOperation),
                                  {{QStringLiteral("babyId"), fetch.babyId},
                                   {QStringLiteral("userId"), SettingData::sharedSettingData().userId}});
    call->setTag(QStringLiteral("recognitionData"));
    call->setOwner(this);
    const QPointer<PickChildrenViewController> self(this);
    call->setFinishedCallback([self, fetch](platform::HttpRequest &r) {
        pickChildrenIndicator(false);
        if (self)
            self->personsFinished(fetch, RecognizeChildReply::read(r.responseData()));
    });
    call->setFailedCallback([self, fetch](platform::HttpRequest &) {
        pickChildrenIndicator(false);
        if (self)
            self->fetchFailed(fetch, false);
    });
    call->setCancelledCallback([](platform::HttpRequest &) { pickChildrenIndicator(false); });
    call->startAsynchronous();
}

void PickChildrenViewController::eventsFinished(const Fetch &fetch, const ParentPickUpReply &reply)
{
    const Fetch now = currentFetch();
    // Drops an answer that was overtaken. If the 3rd and then the 4th are chosen and the 3rd
    // answers last, its events must not appear under the label of the 4th.
    if (fetch.babyId != now.babyId || fetch.day != now.day)
        return;
    switch (reply.kind) {
    case ParentPickUpReply::Kind::Unreadable:
        // Handled like a failed connection: listArray and m_eventsOf both keep their old values
        // and so still describe each other, and the next viewWillAppear can see that the day does
        // not match.
        fetchFailed(fetch, true);
        return;
    case ParentPickUpReply::Kind::Refused:
        // A day the server refuses is no day of unpunched events: the rows stay blank.
        listArray.clear();
        m_eventsOf = fetch;
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kFailureText);
        break;
    case ParentPickUpReply::Kind::Loaded:
        platform::ProgressHUD::dismissBusy();
        listArray = reply.events;
        // Set together with listArray, also when the list is empty. viewWillAppear relies on this
        // pair to tell whether the rows fit the label.
        m_eventsOf = fetch;
        if (reply.events.isEmpty())
            platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, QStringLiteral("暂无数据"));
        break;
    }
    endRefreshing();
    tableSection->reloadData();
}

void PickChildrenViewController::personsFinished(const Fetch &fetch, const RecognizeChildReply &reply)
{
    // A change of day alone does not make this answer stale, so only the child is compared.
    if (fetch.babyId != pickChildrenBabyId())
        return;
    switch (reply.kind) {
    case RecognizeChildReply::Kind::Unreadable:
        fetchFailed(fetch, false);
        return;
    case RecognizeChildReply::Kind::Refused:
    case RecognizeChildReply::Kind::Unusable:
        // The old list and its owner mark stay as they were and no message is shown; only an
        // unreadable reply is reported as a failure.
        return;
    case RecognizeChildReply::Kind::Loaded:
        dataArray = reply.msg;
        // Marks whose persons dataArray holds; askToDelete refuses to act while this differs from
        // the current child.
        m_personsOf = fetch.babyId;
        tableSection->reloadData();
        return;
    }
}

void PickChildrenViewController::fetchFailed(const Fetch &fetch, bool events)
{
    const Fetch now = currentFetch();
    // The day matters only to the events: a failed persons fetch is reported even if another day
    // was chosen meanwhile.
    if (fetch.babyId != now.babyId || (events && fetch.day != now.day))
        return;
    endRefreshing();
    // Some triggers empty a list without redrawing. This reload makes the rows match the lists
    // even though no data came.
    tableSection->reloadData();
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kFailureText);
}

void PickChildrenViewController::endRefreshing()
{
    // Fetches also start without a pull, and the persons' failure path ends here too, so the
    // header may be idle.
    if (header && header->isRefreshing())
        header->endRefreshing();
}

// --- triggers

void PickChildrenViewController::dateSelected(const QDate &day)
{
    // Has to precede setDateLabelText, which passes the flag on when it builds dateString.
    fromHistory = true;
    setDateLabelText(day);
    tableSection->setContentOffset(QPointF(0, 0));
    getChilrenSafePickUpDataFromServer();
}

void PickChildrenViewController::registerSuccess()
{
    fetchBothAfter(kLoginDelayMs);
}

void PickChildrenViewController::addRecogizerPersonSuccess()
{
    // Besides dropping the old persons, the empty list makes viewWillAppear fetch again if this
    // request has not been answered by then.
    dataArray.clear();
    getRecoginitionPensonDataFromServer();
}

void PickChildrenViewController::updateStudentHeaderSuccess()
{
    // Both replies carry a face, "headURL" for the header row and "headPhoto" for the event rows,
    // so both are fetched again.
    listArray.clear();
    dataArray.clear();
    getRecoginitionPensonDataFromServer();
    getChilrenSafePickUpDataFromServer();
}

void PickChildrenViewController::classesSwitch()
{
    listArray.clear();
    dataArray.clear();
    selectIndex.reset();
    tableSection->setContentOffset(QPointF(0, 0));
    SettingData &data = SettingData::sharedSettingData();
    // currentClassDict supplies the child's id, so it must be replaced before the fetches read it.
    // A row outside the list, such as 2 with two classes, leaves the current class in place.
    if (data.selectedRow >= 0 && data.selectedRow < data.classesArray.size())
        data.currentClassDict = data.classesArray.at(data.selectedRow).toMap();
    // Shows the emptied rows at once, so the previous child's data is not on screen during the
    // delay.
    tableSection->reloadData();
    fetchBothAfter(kAppearDelayMs);
}

// --- opening other screens

void PickChildrenViewController::historyButtonAction()
{
    SafePickUpViewController::presentDayChooser(this);
}

void PickChildrenViewController::openStudentHeader()
{
    auto *face = new UpdataStudentHeaderViewController;
    const QVariantMap child = RecognizeChildReply::child(dataArray);
    // The address is handed over only when the child has one; before the persons' reply has come
    // the child is an empty map.
    if (child.contains(QStringLiteral("headURL")))
        face->setUserImagVUrl(PickUpEvent::text(child, QStringLiteral("headURL")));
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(face, true);
    else
        delete face;
}

void PickChildrenViewController::addPerson()
{
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(new AddRecognizePersonViewController, true);
}

void PickChildrenViewController::askToDelete(const QString &pkID)
{
    // Allows one question at a time, and none while dataArray still holds the persons of another
    // child, as it may between a switch and the next reply.
    if (m_deleteAsked || m_personsOf != pickChildrenBabyId())
        return;
    // The delete request names no user: only a person of this child's list is deleted.
    bool known = false;
    // An empty id matches nobody, not even a person whose own "pkid" is empty.
    for (const QVariant &person : RecognizeChildReply::persons(dataArray))
        known = known || (!pkID.isEmpty() && PickUpEvent::text(person.toMap(), QStringLiteral("pkid")) == pkID);
    if (!known)
        return;
    m_deleteAsked = true;
    const QPointer<PickChildrenViewController> self(this);
    // The id is copied into the callback because the tile that was tapped may show another person
    // by the time the question is answered.
    auto *alert = new HXAlertView(QStringLiteral("删除提示"), QStringLiteral("亲~您确定删除吗？"),
                                  {QStringLiteral("取消"), QStringLiteral("确定")},
                                  [self, pkID](HXAlertView &, qint64 index) {
                                      if (!self)
                                          return;
                                      // Reset for either answer; otherwise no further deletion
                                      // could be asked for. Index 1 is the second button, "确定".
                                      self->m_deleteAsked = false;
                                      if (index == 1)
                                          self->deletePerson(pkID);
                                  });
    alert->show();
}

void PickChildrenViewController::deletePerson(const QString &pkID)
{
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在删除"), platform::ProgressHUD::MaskType::Clear);
    auto request = DeleteRecognizePersonRequest::initRequest();
    // Leaving the screen therefore cancels the delete too, and the cancel block below closes the
    // busy display that would otherwise stay up.
    request->setOwner(this);
    request->identificationId = pkID;
    const QPointer<PickChildrenViewController> self(this);
    request->setFinishBlock([self](TolvaneRequest &) {
        platform::ProgressHUD::dismiss();
        // The list is read again from the server and not edited here, so the deleted person stays
        // visible until that reply arrives.
        if (self)
            self->getRecoginitionPensonDataFromServer();
    });
    request->setFailedBlock([](TolvaneRequest &r) { LeaveNoteScreenKit::showFailure(r, QStringLiteral("删除失败")); });
    request->setCancelBlock([](TolvaneRequest &) { platform::ProgressHUD::dismissBusy(); });
    request->startRun();
}

void PickChildrenViewController::showPopupView(const platform::IndexPath &path)
{
    // Blank rows have a photo view that can be tapped as well: with two events, a tap in row 2 or
    // 3 ends here.
    if (path.row < 0 || path.row >= listArray.size())
        return;
    const QVariantMap event = listArray.at(path.row).toMap();
    SafePickUpViewController::showPopupView(event, PickUpEvent::wholeEventLine(event));
}

void PickChildrenViewController::leaveIconTap(const platform::IndexPath &path)
{
    if (path.row < 0 || path.row >= listArray.size())
        return;
    const QVariantMap event = listArray.at(path.row).toMap();
    platform::NavigationController *nav = navigationController();
    // Every event row has this button, but only an event in the leave state has a note to open.
    if (PickUpEvent::state(event) != PickUpEvent::State::OnLeave || !nav)
        return;
    nav->pushViewController(MainLeavingNoteViewController::fromPickUpEvent(event), true);
}

// --- the table

int PickChildrenViewController::numberOfSections(platform::TableView &)
{
    return 3;
}

int PickChildrenViewController::numberOfRows(platform::TableView &, int section)
{
    return section == 1 ? kPickChildrenEvents : 1;
}

std::optional<qreal> PickChildrenViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    switch (path.section) {
    case 0:
        return HeaderCell::kHeight;
    case 1:
        // An empty selectIndex equals no path, so all rows are then 65 high. The same comparison
        // in cellForRow shows the panel; the two must agree, or an open panel would be clipped to
        // a closed row.
        return selectIndex == path ? ParentsSafePickCell::kExpandedHeight : ParentsSafePickCell::kRowHeight;
    default:
        return dataArray.isEmpty() ? RecognizeImagesCell::heightForPersons(0)
                                   : RecognizeImagesCell::heightForPersons(RecognizeChildReply::persons(dataArray).size());
    }
}

std::optional<qreal> PickChildrenViewController::heightForFooter(platform::TableView &, int section)
{
    // These heights are written out again in viewForFooter, so change both together.
    return section == 0 ? 35 : section == 1 ? 10 : 35;
}

platform::View *PickChildrenViewController::viewForFooter(platform::TableView &table, int section)
{
    auto *footer = new platform::View(QRectF(0, 0, table.frame().width(), section == 1 ? 10 : 35));
    footer->setBackgroundColor(Qt::transparent);
    // The footer of the child's section serves as the heading of the event rows that follow it.
    if (section == 0) {
        auto *label = new platform::Label(QRectF(10, 0, 200, 35), QStringLiteral("打卡信息"));
        label->setFont(platform::Font::system(12));
        label->setBackgroundColor(Qt::transparent);
        footer->addSubview(label);
    }
    return footer;
}

platform::TableViewCell *PickChildrenViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    const QPointer<PickChildrenViewController> self(this);
    if (path.section == 0) {
        HeaderCell *cell = HeaderCell::discoveryCellWithTableView(&table);
        // Empty until the persons' reply has come; the texts are then blank and the default face
        // is shown.
        const QVariantMap child = RecognizeChildReply::child(dataArray);
        cell->nameLabel->setText(PickUpEvent::text(child, QStringLiteral("name")));
        cell->classLabel->setText(PickUpEvent::text(child, QStringLiteral("className")));
        cell->schoolName->setText(PickUpEvent::text(child, QStringLiteral("schoolName")));
        platform::ImageLoader::shared().setImage(cell->userImgV, QUrl(PickUpEvent::text(child, QStringLiteral("headURL"))),
                                                 platform::Image::named(QStringLiteral("default_avatar_bg.png")));
        // Without a child there is no face to change, so taps are off. Set on each pass because
        // the cell is reused.
        cell->userImgV->setUserInteractionEnabled(!child.isEmpty());
        // One recogniser a cell, however often the row is reused.
        if (cell->property("bwTapped").isNull()) {
            cell->setProperty("bwTapped", true);
            cell->userImgV->addGestureRecognizer(new platform::TapGestureRecognizer([self](platform::GestureRecognizer *) {
                if (self)
                    self->openStudentHeader();
            }));
        }
        return cell;
    }
    if (path.section == 1) {
        auto *cell = qobject_cast<ParentsSafePickCell *>(table.dequeueReusableCell(ParentsSafePickCell::kReuseIdentifier));
        if (!cell) {
            cell = new ParentsSafePickCell(table.frame().width());
            // Handlers are attached only when a cell is made, and the cell is later reused for
            // other rows. They therefore read the row from the cell at the moment of the tap and
            // do not capture path, and they check that the cell still exists.
            const QPointer<ParentsSafePickCell> guarded(cell);
            cell->imageV->addGestureRecognizer(new platform::TapGestureRecognizer([self, guarded](platform::GestureRecognizer *) {
                if (self && guarded)
                    self->showPopupView(guarded->imageV->indexPath());
            }));
            cell->phoneButton->addTarget(platform::Control::Event::TouchUpInside, [self, guarded](platform::Control *) {
                if (self && guarded)
                    self->leaveIconTap(guarded->backView->indexPath());
            });
        }
        // Must be set on every pass: the button's handler reads the path from backView and the
        // photo's handler from imageV. An old path would open another row's event.
        cell->backView->setIndexPath(path);
        cell->imageV->setIndexPath(path);
        const bool hasEvent = path.row < listArray.size();
        const QVariantMap event = hasEvent ? listArray.at(path.row).toMap() : QVariantMap();
        if (hasEvent) {
            platform::ImageLoader::shared().setImage(cell->avatar, QUrl(PickUpEvent::text(event, QStringLiteral("headPhoto"))),
                                                     platform::Image::named(QStringLiteral("default_avatar_bg.png")));
            cell->username->setText(PickUpEvent::text(event, QStringLiteral("name")));
            cell->timeLabel->setText(PickUpEvent::wholeEventLine(event));
            cell->phoneButton->setBackgroundImage(platform::Image::named(PickUpEvent::rowIcon(event)));
            const QString small = PickUpEvent::text(event, QStringLiteral("photosSmallUrl"));
            if (small.isEmpty()) {
                // A load started for this cell's previous row could still finish and replace the
                // "no image" picture, so it is stopped first.
                platform::ImageLoader::shared().cancel(cell->imageV);
                cell->imageV->setImage(platform::Image::named(QStringLiteral("no_image_big_bg.png")));
            } else {
                platform::ImageLoader::shared().setImage(cell->imageV, QUrl(small));
            }
        } else {
            // No event at this position: a blank row.
            platform::ImageLoader::shared().cancel(cell->avatar);
            platform::ImageLoader::shared().cancel(cell->imageV);
            cell->avatar->setImage(platform::Image());
            cell->username->setText(QString());
            cell->timeLabel->setText(QString());
            cell->phoneButton->setBackgroundImage(platform::Image());
            cell->imageV->setImage(platform::Image());
        }
        // Repeated on each pass, because a reused cell may still have its panel open from another
        // row.
        cell->bindDataWithSelect(selectIndex == path);
        return cell;
    }
    auto *cell = qobject_cast<RecognizeImagesCell *>(table.dequeueReusableCell(RecognizeImagesCell::kReuseIdentifier));
    if (!cell) {
        cell = new RecognizeImagesCell(table.frame().width());
        // Set once for each new cell: the handlers name no row, and a tile's id is read when it is
        // tapped.
        cell->onAddTapped = [self] {
            if (self)
                self->addPerson();
        };
        cell->onPersonTapped = [self](CustmoasButton *tile) {
            if (self)
                self->askToDelete(tile->pkID());
        };
    }
    cell->showPersons(RecognizeChildReply::persons(dataArray));
    return cell;
}

void PickChildrenViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    // One optional path holds the open row, so opening a row closes the one before, and a second
    // tap on the same row closes it. A path from another section also replaces it, which leaves no
    // event row open.
    if (selectIndex == path)
        selectIndex.reset();
    else
        selectIndex = path;
    // Heights and panels are worked out from selectIndex only when the table asks, so the change
    // shows after a reload.
    table.reloadData();
}
