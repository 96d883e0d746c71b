/*
 * Shows an address book of parents or teachers with a search field, a pull-to-refresh header and
 * call and message buttons in the rows. The chosen segment sets memberState, postDataToService()
 * fetches that group, and the answer is kept whole in listArray. The table draws from sections,
 * which is rebuilt from listArray after a fetch or a cleared search and from the matches after a
 * search, so each change of sections must be followed by a reload. Leaving the screen cancels its
 * requests, and callbacks that may outlive it hold a guarded pointer.
 */
#include "media/contacts/AddressBookViewController.h"

#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/ToolClass.h"
#include "media/contacts/ContactCell.h"
#include "media/contacts/GetAddressBookRequest.h"
#include "pickup/SafePickUpSections.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomButton.h"

#include <QUrl>

#include <algorithm>

const QString AddressBookViewController::kFetchingText = QStringLiteral("正在获取数据");
const QString AddressBookViewController::kEmptyText = QStringLiteral("没有查询到数据，请您重试！");
const QString AddressBookViewController::kFailedText = QStringLiteral("获取数据失败");
const QString AddressBookViewController::kNoSmsText = QStringLiteral("该设备不支持短信功能!");
const QString AddressBookViewController::kEmptySearchText = QStringLiteral("亲，您未输入任何搜索内容噢");

namespace {

const QColor kAddressBookGreen(70, 163, 16);
const QString kAddressBookStatusBarTouched = QStringLiteral("NotificationTouchAPNStatusBar");
constexpr int kAddressBookParentTag = 110;
constexpr int kAddressBookTeacherTag = 100;
// Only page 1 is requested, so this is also the largest number of contacts asked for.
constexpr int kAddressBookPageSize = 2000;

// selectSegment() is called with 0 or 1 in this class; another state would ask for children.
quint64 addressBookTypeOf(int memberState)
{
    switch (memberState) {
    case 0:
        return GetAddressBookRequest::Teachers;
    case 1:
        return GetAddressBookRequest::Parents;
    default:
        return GetAddressBookRequest::Children;
    }
}

} // namespace

AddressBookViewController::AddressBookViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

AddressBookViewController::~AddressBookViewController()
{
    // Takes away the status bar observer that openComposer() may have left registered.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void AddressBookViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Handlers may run after the screen is gone, so they capture this guarded pointer and check it
    // first.
    const QPointer<AddressBookViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self)
            BwkUIKit::leave(self);
    }));
    initNavigationItem(QStringLiteral("通讯录"));
    view()->setBackgroundColor(QColor(236, 246, 245));

    const QRectF screen = platform::Screen::main().bounds();
    const qreal w = screen.width();
    view()->addSubview(new platform::ImageView(QRectF(0, 0, w, 44), platform::Image::named(QStringLiteral("segment_bg2.png"))));
    // The plain this serves only to add the button while viewDidLoad() runs; the tap handler uses
    // the guarded pointer. The button can be captured plainly because the handler is attached to
    // that same button.
    const auto segment = [this, self](const QRectF &frame, const QString &title, int tag) {
        auto *button = new platform::Button(frame, platform::Button::Type::Custom);
        button->setTag(tag);
        button->setBackgroundColor(Qt::transparent);
        button->setTitle(title);
        button->setTitleFont(platform::Font::system(18));
        button->setTitleColor(platform::Color::gray());
        button->setTitleColor(kAddressBookGreen, platform::Control::Selected);
        button->addTarget(platform::Control::Event::TouchUpInside, [self, button](platform::Control *) {
            if (self)
                self->bottomButtonAction(button);
        });
        view()->addSubview(button);
        return button;
    };
    // Each segment takes half the width: on a screen 320 wide they start at 0 and 160. The line is
    // as wide as a segment, so moving it means changing x alone.
    parentButton = segment(QRectF(0, 5, w / 2, 35), QStringLiteral("家长"), kAddressBookParentTag);
    teacherButton = segment(QRectF(w / 2, 5, w / 2, 35), QStringLiteral("老师"), kAddressBookTeacherTag);
    colorLineView = new platform::View(QRectF(0, 37, w / 2, 4));
    colorLineView->setBackgroundColor(kAddressBookGreen);
    view()->addSubview(colorLineView);

    searchTextField = new platform::TextField(QRectF(10, 46, w - 20, 35));
    searchTextField->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
    searchTextField->setPlaceholder(QStringLiteral("搜索"));
    searchTextField->setReturnKeyType(platform::TextInput::ReturnKey::Search);
    searchTextField->shouldReturn = [self](platform::TextField *) {
        if (self)
            self->searchPerson();
        return false;
    };
    // The clear button brings the whole list back and closes the keyboard, so the screen
    // clears the field itself instead of letting it just empty and keep editing.
    searchTextField->setClearButtonMode(platform::TextField::ViewMode::Always);
    searchTextField->shouldClear = [self](platform::TextField *) {
        if (self)
            self->clearSearch();
        return false;
    };
    view()->addSubview(searchTextField);

    // Starts 2 below the search field, which ends at 46 + 35 = 81. On a screen 568 high the height
    // comes to 568 - 64 - 44 - 45 = 415.
    tableSection = new platform::TableView(QRectF(0, 83, w, screen.height() - 64 - 44 - 45), platform::TableView::Style::Plain);
    tableSection->setBackgroundColor(Qt::transparent);
    tableSection->setSeparatorStyle(platform::TableView::SeparatorStyle::SingleLine);
    tableSection->setRowHeight(ContactCell::kRowHeight);
    // Rows act through their buttons, not by being selected.
    tableSection->setAllowsSelection(false);
    tableSection->setDataSource(this);
    tableSection->setDelegate(this);
    view()->addSubview(tableSection);
    header = new platform::RefreshHeader(tableSection, [self] {
        if (self)
            self->postDataToService();
    });
    // The titles do not depend on the contacts loaded, so a title may have no section; a jump to
    // it then goes to section 0.
    indexArray = SafePickUpSections::indexTitles();
}

void AddressBookViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // With contacts loaded, the list, segment and search stay as they were, for instance when the
    // message composer closes. With none, the segment goes back to its default and a fetch starts.
    if (!listArray.isEmpty())
        return;
    // A teacher starts with the parents (1), other users with the teachers (0).
    selectSegment(SettingData::sharedSettingData().userType == UserTypeTeacher ? 1 : 0);
    colorLineView->setFrame(QRectF(memberState == 1 ? parentButton->frame().x() : teacherButton->frame().x(),
                                   colorLineView->frame().y(), colorLineView->frame().width(), 4));
    postDataToService();
}

void AddressBookViewController::viewWillDisappear(bool animated)
{
    UniversalViewController::viewWillDisappear(animated);
    // Finds the request because postDataToService() sets this screen as its owner.
    TolvaneRequest::cancelAllOwnedBy(this);
}

// Changes the state and the highlight only; the callers place the line and start the fetch.
void AddressBookViewController::selectSegment(int state)
{
    memberState = state;
    parentButton->setSelected(state == 1);
    teacherButton->setSelected(state == 0);
}

void AddressBookViewController::bottomButtonAction(platform::Button *button)
{
    const int state = button->tag() == kAddressBookParentTag ? 1 : 0;
    // A tap on the selected segment does not fetch again; pulling the list down does that.
    if (button->isSelected())
        return;
    tableSection->setContentOffset(QPointF(0, 0));
    const qreal x = button->frame().x();
    const QPointer<platform::View> line(colorLineView);
    platform::Animation::animate(0.5, [line, x] {
        if (line)
            line->setFrame(QRectF(x, line->frame().y(), line->frame().width(), line->frame().height()));
    });
    selectSegment(state);
    postDataToService();
}

void AddressBookViewController::postDataToService()
{
    // An earlier fetch is dropped first. Otherwise, after a quick change of segment, its answer
    // could come late and fill the list with the wrong group.
    if (const auto previous = m_pending.lock())
        previous->clearDelegatesAndCancel();
    pageNumber = 1;
    auto request = GetAddressBookRequest::initRequest();
    request->addressBookType = addressBookTypeOf(memberState);
    request->pageNum = pageNumber;
    request->pageSize = kAddressBookPageSize;
    request->setOwner(this);
    const QPointer<AddressBookViewController> screen(this);
    request->setStartBlock([](TolvaneRequest &) {
        platform::ProgressHUD::showLoadingStatus(kFetchingText, platform::ProgressHUD::MaskType::Clear);
    });
    request->setFinishBlock([screen](TolvaneRequest &r) {
        // An answer without a list counts as an empty one and leads to the empty message.
        if (screen)
            screen->fetchFinished(static_cast<GetAddressBookRequest &>(r).addressbookInfos.value_or(QList<QXAddressBookInfo>()));
    });
    request->setFailedBlock([screen](TolvaneRequest &r) {
        if (screen)
            screen->fetchFailed(r.ResultMsg());
    });
    // The progress display does not belong to the screen, so it is dismissed even when the screen
    // is gone; the refresh header is touched only while both still exist.
    request->setCancelBlock([screen](TolvaneRequest &) {
        platform::ProgressHUD::dismissBusy();
        if (screen && screen->header)
            screen->header->endRefreshing();
    });
    // Remembered so that the next fetch can find and drop this one. The reference is weak, so it
    // does not keep a finished request alive.
    m_pending = request;
    request->startRun();
}

void AddressBookViewController::fetchFinished(const QList<QXAddressBookInfo> &contacts)
{
    platform::ProgressHUD::dismissBusy();
    // Stored even when empty, which makes viewWillAppear() fetch again the next time.
    listArray = contacts;
    if (contacts.isEmpty())
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kEmptyText);
    refreshInterfaceWithArray(listArray);
}

void AddressBookViewController::fetchFailed(const QString &message)
{
    platform::ProgressHUD::dismissBusy();
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, message.isEmpty() ? kFailedText : message);
    // listArray is left alone, so the contacts already loaded are shown again. Going this way also
    // stops the refresh header.
    refreshInterfaceWithArray(listArray);
}

void AddressBookViewController::refreshInterfaceWithArray(const QList<QXAddressBookInfo> &contacts)
{
    sections = AddressBookSections::group(contacts);
    doneWithView();
}

// Success and failure both end here, because a pulled header has to be stopped in either case.
void AddressBookViewController::doneWithView()
{
    tableSection->reloadData();
    header->endRefreshing();
}

void AddressBookViewController::searchPerson()
{
    searchTextField->resignFirstResponder();
    searchDataArray.clear();
    const QString text = searchTextField->text();
    if (text.isEmpty()) {
        platform::ProgressHUD::showError(kEmptySearchText);
        // An empty search brings the whole list back besides showing the message.
        sections = AddressBookSections::group(listArray);
    } else {
        // Searches the full list and not the last matches, so a second search is not narrowed by
        // the first.
        searchDataArray = AddressBookSections::search(listArray, text);
        sections = AddressBookSections::group(searchDataArray);
    }
    tableSection->reloadData();
}

void AddressBookViewController::clearSearch()
{
    searchTextField->resignFirstResponder();
    searchTextField->setText(QString());
    // No fetch is needed, since a search leaves listArray untouched.
    sections = AddressBookSections::group(listArray);
    tableSection->reloadData();
}

int AddressBookViewController::sectionForSectionIndexTitle(const QString &title) const
{
    return sections.sectionForIndexTitle(title);
}

void AddressBookViewController::jumpToIndexTitle(const QString &title)
{
    tableSection->scrollToSectionIndexTitle(title);
}

void AddressBookViewController::cellButtonAction(CustomButton *button)
{
    const platform::IndexPath path = button->indexPath();
    // The path was stored in the button when its cell was last filled, and the sections may have
    // been replaced since. A section out of range gives an empty list, so the row check below
    // covers that case too.
    const QList<QXAddressBookInfo> contacts = sections.contacts(path.section);
    if (path.row < 0 || path.row >= contacts.size())
        return;
    const QString phone = contacts.at(path.row).phone;
    if (button->tag() == 0)
        ToolClass::toolClass()->makePhoneCallWithPhoneNumber(phone);
    else
        openComposer(phone);
}

void AddressBookViewController::openComposer(const QString &phone)
{
    if (!platform::MessageComposeViewController::canSendText()) {
        platform::ProgressHUD::showError(kNoSmsText);
        return;
    }
    // An empty number opens nothing; any other reaches the composer only encoded.
    const QString number = ToolClass::encodedNumber(phone);
    if (number.isEmpty())
        return;
    auto *controller = new platform::MessageComposeViewController;
    controller->setRecipients({number});
    controller->setBarTintColor(kAddressBookGreen);
    const QPointer<AddressBookViewController> self(this);
    // The composer is dismissed whatever the result was, sent or not.
    controller->didFinish = [self](platform::MessageComposeViewController *, platform::MessageComposeViewController::Result) {
        if (self)
            self->dismissViewController(true);
    };
    // Lets the status bar handler below tell whether there is still a composer to close.
    composer = controller;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, kAddressBookStatusBarTouched, [self](const platform::Notification &) {
        if (!self)
            return;
        platform::NotificationCenter::defaultCenter().removeObserver(self, kAddressBookStatusBarTouched);
        if (self->composer)
            self->dismissViewController(true);
    });
    presentViewController(controller, true);
}

int AddressBookViewController::numberOfSections(platform::TableView &)
{
    // A section number is a position in allKeys. Headers and row counts use the same list, so they
    // agree as long as the table is reloaded after each regrouping.
    return int(sections.allKeys.size());
}

int AddressBookViewController::numberOfRows(platform::TableView &, int section)
{
    return int(sections.contacts(section).size());
}

QString AddressBookViewController::titleForHeader(platform::TableView &, int section)
{
    return sections.allKeys.value(section);
}

QStringList AddressBookViewController::sectionIndexTitles(platform::TableView &)
{
    return indexArray;
}

int AddressBookViewController::sectionForSectionIndexTitle(platform::TableView &, const QString &title, int)
{
    return sectionForSectionIndexTitle(title);
}

platform::TableViewCell *AddressBookViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    auto *cell = qobject_cast<ContactCell *>(table.dequeueReusableCell(ContactCell::kReuseIdentifier));
    // Handlers are attached once, when the cell is made; adding them again on reuse would run the
    // action several times for one tap. They carry no row of their own and take it from the
    // button.
    if (!cell) {
        cell = new ContactCell(table.frame().width());
        const QPointer<AddressBookViewController> self(this);
        for (CustomButton *button : {cell->dialButton, cell->mailButtton}) {
            button->addTarget(platform::Control::Event::TouchUpInside, [self, button](platform::Control *) {
                if (self)
                    self->cellButtonAction(button);
            });
        }
    }
    // value() gives an empty contact when the row is out of range, where at() would fail.
    const QXAddressBookInfo contact = sections.contacts(path.section).value(path.row);
    platform::ImageLoader::shared().setImage(cell->photoImage, QUrl(contact.headUrl),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    cell->titleLabel->setText(contact.name);
    cell->subTitleLabel->setText(contact.phone);
    // Must be renewed each time the cell is filled; a recycled cell would otherwise call or
    // message the contact of its former row.
    cell->dialButton->setIndexPath(path);
    cell->mailButtton->setIndexPath(path);
    return cell;
}
