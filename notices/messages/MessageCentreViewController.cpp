/*
 * Runs the message centre: a short fixed list of rows filled from one home-page reply. prepareData
 * chooses the rows for the user's role, getDataFromServer asks for the content, and
 * homePageRequstFinished or fetchFailed takes the outcome; both end in doneWithView, which redraws
 * the table. Appearing, pulling down, switching class or child and certain app events start a new
 * request. The row order is shared by prepareData, cellForRow and didSelectRow, so a change to one
 * needs the same change in the others.
 */
#include "notices/messages/MessageCentreViewController.h"

#include "comments/TeacherCommentViewController.h"
#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "core/requests/SoapCall.h"
#include "info/CooKBookViewController.h"
#include "notices/NotificationsViewController.h"
#include "notices/messages/MessageCentreCell.h"
#include "notices/messages/MessageCentreDeviceReply.h"
#include "notices/messages/MessageCentreRows.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

#include <QPointer>

const QString MessageCentreViewController::kSelfRegisteredTitle = QStringLiteral("您是注册用户，暂无数据，请联系学校管理员！");
const QString MessageCentreViewController::kNoCampusText = QStringLiteral("暂不能显示园区信息，请见谅!");
const QString MessageCentreViewController::kFailedText = QStringLiteral("网络请求失败，请您重试");

namespace {

const QString messageCentreHomePageEvent = QStringLiteral("Notification_For_HomePageData_Refreshed");
const QString messageCentreService = QStringLiteral("UserInterface.asmx");
constexpr qint64 messageCentreSelfRegistered = 2;

QVariantMap messageCentreRow(const char *text, const char *image)
{
    return {{QStringLiteral("text"), QString::fromUtf8(text)}, {QStringLiteral("image"), QString::fromLatin1(image)}};
}

QString messageCentreText(const QVariantMap &map, const char *key)
{
    return HXJModel::toStringWithJsonValue(map.value(QLatin1String(key)));
}

bool messageCentreTeacher()
{
    return SettingData::sharedSettingData().userType == UserTypeTeacher;
}

} // namespace

MessageCentreViewController::MessageCentreViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

MessageCentreViewController::~MessageCentreViewController()
{
    // The event handlers hold a plain pointer to this screen, so they must be removed before it
    // goes.
    ObjectKit::hxUnwatchEvents(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

void MessageCentreViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    addObservers();
    // The rows are chosen before the table exists, so its first question about the row count is
    // already answered correctly.
    prepareData();
    const QRectF screen = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, screen.width(), screen.height() - 64 - 49), platform::TableView::Style::Plain);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    const QPointer<MessageCentreViewController> self(this);
    // The header's callback holds a guarded pointer, so a pull that is reported after the screen
    // has gone does nothing.
    m_header = new platform::RefreshHeader(m_tableView, [self] {
        if (self)
            self->getDataFromServer();
    });
}

void MessageCentreViewController::addObservers()
{
    // Earlier watches are removed first, so a second call does not make each event ask the server
    // twice.
    ObjectKit::hxUnwatchEvents(this);
    const auto watch = [this](const QString &event, std::function<void()> handler) {
        ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, event, [handler](const platform::Notification &) { handler(); });
    };
    watch(messageCentreHomePageEvent, [this] { getDataFromServer(); });
    watch(AppNotifications::RegisterSuccess, [this] {
        // Registration can change the user's role, so the rows are chosen anew before the request.
        // The reload shows them at once, still blank, without waiting for the answer.
        prepareData();
        getDataFromServer();
        if (m_tableView)
            m_tableView->reloadData();
    });
    watch(AppNotifications::TeacherClassSwitched, [this] { switchEntry(); });
    watch(AppNotifications::ParentsBabySwitched, [this] { switchEntry(); });
}

void MessageCentreViewController::switchEntry()
{
    SettingData &data = SettingData::sharedSettingData();
    // A selected row outside the list keeps the former class. The entry must be replaced before
    // getDataFromServer, which takes the ids for its request from it.
    if (data.selectedRow >= 0 && data.selectedRow < data.classesArray.size())
        data.currentClassDict = data.classesArray.at(int(data.selectedRow)).toMap();
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0));
    getDataFromServer();
}

void MessageCentreViewController::prepareData()
{
    // Drops the content of the earlier role or user as well as the rows. With m_loaded false the
    // rows stay blank until a reply arrives, and a failure is shown to the user again.
    m_listDict.clear();
    m_circularsArray.clear();
    m_topicsDict.clear();
    m_topicsArray.clear();
    m_listArray.clear();
    m_loaded = false;
    const SettingData &data = SettingData::sharedSettingData();
    // A self-registered user gets no rows at all; the table stays empty and viewWillAppear
    // explains why.
    if (data.systemUserRole == messageCentreSelfRegistered)
        return;
    // A teacher has four rows, the first two for school and class attendance. Everyone else gets
    // the three parent rows, as the later checks ask only whether the user is a teacher.
    if (data.userType == UserTypeTeacher)
        m_listArray = {messageCentreRow("安全接送", "shuttlegarten_img.png"), messageCentreRow("安全接送", "shuttleclass_img.png"),
                       messageCentreRow("通知公告", "notice_img.png"), messageCentreRow("教师点评", "comments_img.png")};
    else
        m_listArray = {messageCentreRow("通知公告", "notice_img.png"), messageCentreRow("每周食谱", "recipes_img.png"),
                       messageCentreRow("教师点评", "comments_img.png")};
}

void MessageCentreViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    if (SettingData::sharedSettingData().systemUserRole == messageCentreSelfRegistered) {
        auto *alert = new platform::AlertView(kSelfRegisteredTitle, QString(), nullptr, QStringLiteral("我知道了"));
        alert->show();
    } else {
        // Each appearance asks anew, because viewWillDisappear cancels what was still under way.
        getDataFromServer();
    }
    setTitle();
}

void MessageCentreViewController::setTitle()
{
    // The title belongs to the tab bar controller's navigation item, so outside a tab bar there is
    // nothing to set.
    platform::TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    const SettingData &data = SettingData::sharedSettingData();
    tabs->navigationItem()->setTitle((messageCentreTeacher() ? QStringLiteral("%1老师") : QStringLiteral("%1家长")).arg(data.userName));
    tabs->navigationItem()->setTitleView(nullptr);
}

void MessageCentreViewController::viewWillDisappear(bool animated)
{
    // Only this screen's requests: the next appearance asks again.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void MessageCentreViewController::getDataFromServer()
{
    if (SettingData::sharedSettingData().systemUserRole == messageCentreSelfRegistered) {
        // No request is made, but a pull-down may have led here, so its refresh header still has
        // to be ended.
        doneWithView();
        return;
    }
    // The newest question wins: an older one still under way is dropped.
    if (const auto pending = m_pending.lock())
        pending->clearCallbacksAndCancel();
    const SettingData &data = SettingData::sharedSettingData();
    const QVariantMap &entry = data.currentClassDict;
    const bool teacher = messageCentreTeacher();
    const QString operation = teacher ? QStringLiteral("teachersHomePageV1") : QStringLiteral("parentsHomePage");
    // Teachers are identified by "classId" and ask for 3 entries, others by "classRoleId" and ask
    // for 2. The same 3 and 2 return as the padding counts in homePageRequstFinished.
    SoapFields fields{{QStringLiteral("userId"), data.userId},
                      {QStringLiteral("type"), data.oldType},
                      {QStringLiteral("Id"), messageCentreText(entry, teacher ? "classId" : "classRoleId")},
                      {QStringLiteral("limit"), teacher ? QStringLiteral("3") : QStringLiteral("2")}};
    if (teacher)
        fields.append({QStringLiteral("schoolId"), messageCentreText(entry, "schoolId")});
    auto call = SoapCall::request(SoapCall::serviceUrl(messageCentreService), operation, fields);
    // The owner is what cancelAllOwnedBy looks for when the screen disappears or is destroyed.
    call->setOwner(this);
    const QPointer<MessageCentreViewController> self(this);
    call->setFinishedCallback([self, operation](platform::HttpRequest &r) {
        // The indicator is switched off before the check of the screen, so it does not keep
        // running when the screen has gone.
        platform::NetworkActivityIndicator::shared().setVisible(false);
        // An unreadable reply is passed on as an empty map, which homePageRequstFinished treats as
        // a failure.
        if (self)
            self->homePageRequstFinished(SoapCall::readReplyObject(r, operation).value_or(QVariantMap()));
    });
    call->setFailedCallback([self](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (self)
            self->fetchFailed(QString());
    });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    m_pending = call;
    call->startAsynchronous();
}

void MessageCentreViewController::homePageRequstFinished(const QVariantMap &reply)
{
    const std::optional<QVariantMap> msg = HXJModel::toDictionaryWithJsonValue(reply.value(QStringLiteral("msg")));
    // Success needs both the word "success" and a "msg" that reads as a map. In the other cases
    // "msg" may hold the server's explanation, which is passed on only if it is a string;
    // otherwise fetchFailed uses its own text.
    if (reply.isEmpty() || messageCentreText(reply, "result") != QLatin1String("success") || !msg) {
        const QVariant said = reply.value(QStringLiteral("msg"));
        fetchFailed(said.typeId() == QMetaType::QString ? said.toString() : QString());
        return;
    }
    m_loaded = true;
    m_listDict = *msg;
    const QVariantList circulars = HXJModel::toArrayWithJsonValue(msg->value(QStringLiteral("circulars"))).value_or(QVariantList());
    const UserType type = SettingData::sharedSettingData().userType;
    // Padding gives teachers and parents a first circular to show even when none was sent. Another
    // user type keeps the list as it came, so cellForRow still checks for an empty one.
    m_circularsArray = type == UserTypeTeacher ? MessageCentreRows::paddedCirculars(circulars, 3)
                       : type == UserTypeParent ? MessageCentreRows::paddedCirculars(circulars, 2)
                                                : circulars;
    // A missing or malformed topic becomes an empty map, and its replies an empty list, so the
    // rows need no further checks of type.
    m_topicsDict = HXJModel::toDictionaryWithJsonValue(msg->value(QStringLiteral("teachertopic"))).value_or(QVariantMap());
    m_topicsArray = HXJModel::toArrayWithJsonValue(m_topicsDict.value(QStringLiteral("topic"))).value_or(QVariantList());
    doneWithView();
}

void MessageCentreViewController::fetchFailed(const QString &message)
{
    // Rows of an earlier reply stay as they were; rows that never had one would stand blank
    // with no word of why.
    if (!m_loaded && (isAppeared() || isAppearing()))
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, message.trimmed().isEmpty() ? kFailedText : message);
    doneWithView();
}

void MessageCentreViewController::doneWithView()
{
    // App events can lead here before the view is loaded, when there is no table yet.
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    // Success, failure and the early exit for self-registered users pass here, so a pulled header
    // is released in each case.
    if (m_header && m_header->isRefreshing())
        m_header->endRefreshing();
}

void MessageCentreViewController::findDataFromServer()
{
    const SettingData &data = SettingData::sharedSettingData();
    auto call = SoapCall::request(SoapCall::serviceUrl(messageCentreService), QStringLiteral("getDevice"),
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("userType"), data.oldType},
                                   {QStringLiteral("id"), messageCentreText(data.currentClassDict, "classRoleId")}});
    // No screen waits for the answer: the row opens at once, also on a slow network. The
    // question has no owner, so the push that follows does not cancel it with the
    // screen's own requests.
    const QPointer<MessageCentreViewController> screen(this);
    call->setFinishedCallback([screen](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        // An unreadable answer leaves m_dataString as it was, while a readable but empty one
        // replaces it.
        const auto text = MessageCentreDeviceReply::read(r.responseData());
        if (screen && text)
            screen->m_dataString = *text;
    });
    call->setFailedCallback([](platform::HttpRequest &) { platform::NetworkActivityIndicator::shared().setVisible(false); });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    call->startAsynchronous();
}

// --- table

int MessageCentreViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_listArray.size());
}

std::optional<qreal> MessageCentreViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return MessageCentreCell::kRowHeight;
}

platform::TableViewCell *MessageCentreViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    // An index past the list gives an empty map, and so blank texts, in place of a failure.
    const QVariantMap row = m_listArray.value(path.row);
    const bool teacher = messageCentreTeacher();
    // A teacher's first two rows are attendance rows with a class line; the remaining rows use
    // MessageCentreCellTwo.
    if (teacher && path.row <= 1) {
        auto *cell = qobject_cast<MessageCentreCell *>(table.dequeueReusableCell(MessageCentreCell::kIdentifier));
        if (!cell)
            cell = new MessageCentreCell;
        cell->iconImage()->setImage(platform::Image::named(messageCentreText(row, "image")));
        cell->titleLabel()->setText(messageCentreText(row, "text"));
        // Row 0 shows the school's name and counts, row 1 those of the class, under different keys
        // of the same reply.
        const bool school = path.row == 0;
        cell->classLabel()->setText(messageCentreText(m_listDict, school ? "schoolname" : "classname"));
        // Counts of no reply would be zeros nobody sent.
        cell->infoLabel()->setText(m_loaded ? MessageCentreRows::attendanceText(
                                                  m_listDict.value(QString::fromLatin1(school ? "schoolmeetnum" : "meetnum")),
                                                  m_listDict.value(QString::fromLatin1(school ? "schoolmissnum" : "missnum")))
                                            : QString());
        cell->timeLabel()->setText(messageCentreText(m_listDict, "date"));
        return cell;
    }
    auto *cell = qobject_cast<MessageCentreCellTwo *>(table.dequeueReusableCell(MessageCentreCellTwo::kIdentifier));
    if (!cell)
        cell = new MessageCentreCellTwo;
    cell->iconImage()->setImage(platform::Image::named(messageCentreText(row, "image")));
    cell->titleLabel()->setText(messageCentreText(row, "text"));
    // A reused cell still carries another row's content, and several branches below set only part
    // of it or nothing. Time, info and reply are therefore emptied first.
    cell->timeLabel()->setText(QString());
    cell->infoLabel()->setText(QString());
    cell->collapseReply();
    // The notices row is the third for a teacher and the first for a parent; the comments row is
    // the last for both.
    const int notices = teacher ? 2 : 0;
    const int comments = teacher ? 3 : 2;
    if (path.row == notices) {
        if (!m_circularsArray.isEmpty()) {
            const QVariantMap circular = m_circularsArray.first().toMap();
            cell->timeLabel()->setText(MessageCentreRows::circularTime(messageCentreText(circular, "circulardate")));
            cell->infoLabel()->setText(MessageCentreRows::circularText(circular));
        }
    } else if (!teacher && path.row == 1 && m_loaded) {
        cell->timeLabel()->setText(MessageCentreRows::cookbookTime(messageCentreText(m_listDict, "date")));
        // Whether there is a menu is judged by "foodpic", though the text shown is "foodname". The
        // check of m_loaded above keeps the row from saying there is no menu before a reply has
        // come.
        cell->infoLabel()->setText(messageCentreText(m_listDict, "foodpic").isEmpty() ? QStringLiteral("暂时没有食谱！")
                                                                                    : messageCentreText(m_listDict, "foodname"));
    } else if (path.row == comments && m_listDict.contains(QStringLiteral("teachertopic"))) {
        // This branch needs "teachertopic" in the reply, so before the first reply the row stays
        // blank and does not claim that there are no comments.
        cell->timeLabel()->setText(MessageCentreRows::commentTime(messageCentreText(m_topicsDict, "date")));
        // A comment without text ends here with a notice worded for the role, and its replies are
        // not shown.
        if (messageCentreText(m_topicsDict, "content").isEmpty()) {
            cell->infoLabel()->setText(teacher ? QStringLiteral("你暂时没有最新点评!") : QStringLiteral("暂无教师点评信息"));
            return cell;
        }
        cell->infoLabel()->setText(messageCentreText(m_topicsDict, "content"));
        if (m_topicsArray.isEmpty())
            return cell;
        // The last entry is taken as the latest reply. collapseReply has already run above, as
        // showReply needs on a reused cell.
        cell->showReply(MessageCentreRows::replyLine(m_topicsArray.last().toMap()));
    }
    return cell;
}

void MessageCentreViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // The device question goes out on each tap, also for a row that opens no screen.
    findDataFromServer();
    const bool teacher = messageCentreTeacher();
    platform::ViewController *next = nullptr;
    if (teacher) {
        switch (path.row) {
        case 0:
            // The school row has no screen to open: it shows a message and leaves next null, so
            // nothing is pushed.
            platform::ProgressHUD::showError(kNoCampusText);
            break;
        case 1: {
            auto *pickUp = new SafePickUpViewController;
            pickUp->setFromMessageHome(true);
            next = pickUp;
            break;
        }
        case 2:
            next = new NotificationsViewController;
            break;
        case 3: {
            auto *comments = new TeacherCommentViewController;
            comments->setFromHomePage(false);
            next = comments;
            break;
        }
        default:
            break;
        }
    } else if (path.row == 0) {
        next = new NotificationsViewController;
    } else if (path.row == 1) {
        next = new CooKBookViewController;
    } else if (path.row == 2) {
        auto *comments = new TeacherCommentViewController;
        comments->setFromHomePage(false);
        next = comments;
    }
    if (next)
        BwkUIKit::pushViewController(this, next);
    // The highlight is removed for rows that opened nothing too.
    table.deselectRow(path, true);
}
