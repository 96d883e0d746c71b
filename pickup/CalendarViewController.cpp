/*
 * Lets the user pick a day in a month view, or jump to a year through a fold-out list, and sends
 * the day on as a notification. selectDate is the shared state: a day picked in the month view and
 * a chosen year row both write it, the label shows it and the confirm button sends it. This object
 * serves as data source and delegate of the year list and of the month view alike. m_appeared
 * limits closing to one time, after the screen has fully appeared. Back and the push-tap event
 * close it without sending a date.
 */
#include "pickup/CalendarViewController.h"

#include "core/foundation/ObjectKit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/NSDateCalendar.h"
#include "widgets/QNMOXLUnitTileView.h"
#include "widgets/QNUnitView.h"

#include <QPointer>

// m_calendarType decides which of these two names a confirmed date is posted under; both carry the
// same "date" entry.
const QString CalendarViewController::kSafePickUpDateSelected =
    QStringLiteral("Notification_For_SafePickUp_DateSelected");
const QString CalendarViewController::kBabyPathDateSelected = QStringLiteral("Notification_For_BabyPath_DateSelected");

namespace {

const QString kCalendarPushTapEvent = QStringLiteral("NotificationTouchAPNStatusBar");
const QString kCalendarYearCell = QStringLiteral("cellIdentifier");
// The last row of the year list, which runs downwards from the current year.
constexpr int kCalendarFirstYear = 1981;
constexpr qreal kCalendarYearListHeight = 160;
constexpr qreal kCalendarHeaderHeight = 50;

} // namespace

CalendarViewController::CalendarViewController(QObject *parent)
    : ViewController(parent)
{
}

CalendarViewController::~CalendarViewController()
{
    // Covers a screen destroyed without having been closed through its buttons. After a normal
    // close this is a second call.
    stopWatchingPush();
}

void CalendarViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // Presented in a navigation controller of its own, whose bar would draw a hairline.
    if (platform::NavigationController *nav = navigationController()) {
        nav->navigationBar()->setBackgroundImage(platform::Image::named(QStringLiteral("title_bar_bg_7.png")));
        nav->navigationBar()->setShowsShadow(false);
    }

    // The buttons and the event block hold this guarded pointer instead of a bare this, so a call
    // that comes after the screen is deleted finds null and does nothing.
    const QPointer<CalendarViewController> self(this);
    auto *back = new platform::Button(QRectF(0, 0, 44, 44));
    back->setImage(platform::Image::named(QStringLiteral("back_bth.png")));
    back->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->popController();
    });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back, this));
    auto *confirm = new platform::Button(QRectF(0, 0, 55, 40));
    confirm->setBackgroundImage(platform::Image::named(QStringLiteral("publish_back.png")));
    confirm->setTitle(QStringLiteral("确定"));
    confirm->setTitleColor(Qt::white);
    confirm->setTitleFont(platform::Font::system(14));
    confirm->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->confirmButtonAction();
    });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(confirm, this));
    auto *title = new platform::Label(QRectF(0, 0, 100, 49), QStringLiteral("选择日期"));
    title->setFont(platform::Font::boldSystem(18));
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignCenter);
    title->setBackgroundColor(Qt::transparent);
    navigationItem()->setTitleView(title);

    const qreal width = platform::Screen::main().bounds().width();
    view()->addSubview(new platform::ImageView(QRectF(0, 0, width, kCalendarHeaderHeight),
                                               platform::Image::named(QStringLiteral("segment_bg.png"))));
    preButton = new platform::Button(QRectF(10, 15, 24, 21));
    preButton->setImage(platform::Image::named(QStringLiteral("left_arrow.png")));
    preButton->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->preButtonAction();
    });
    view()->addSubview(preButton);
    dateLabel = new platform::Label(QRectF(65, 0, 180, 50));
    dateLabel->setFont(platform::Font::system(18));
    dateLabel->setTextColor(platform::Color::gray());
    dateLabel->setTextAlignment(Qt::AlignCenter);
    dateLabel->setBackgroundColor(Qt::transparent);
    view()->addSubview(dateLabel);
    arrowButton = new platform::Button(QRectF(245, 15, 20, 20));
    arrowButton->setImage(platform::Image::named(QStringLiteral("down_arrow.png")));
    arrowButton->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->arrowButtonAction();
    });
    view()->addSubview(arrowButton);
    // Mirrors the left arrow: x = width - 34 with a width of 24 leaves the same margin of 10.
    nextButton = new platform::Button(QRectF(width - 34, 15, 24, 21));
    nextButton->setImage(platform::Image::named(QStringLiteral("right_arrow.png")));
    nextButton->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->nextButtonAction();
    });
    view()->addSubview(nextButton);
    // Starts with height 0, which is the folded state; arrowButtonAction changes only the height.
    dateTable = new platform::TableView(QRectF(60, 48, 210, 0), platform::TableView::Style::Plain);
    dateTable->setBorderWidth(2);
    dateTable->setBorderColor(QColor(70, 163, 16));
    dateTable->setDataSource(this);
    dateTable->setDelegate(this);
    view()->addSubview(dateTable);

    // One reading of the clock serves both the month view and selectDate, so the two cannot fall
    // on different days around midnight. The time of day stays in selectDate until another date is
    // chosen.
    const QDateTime now = platform::Application::shared().now();
    makeUnitView(now);
    selectDate = now;
    dateArray.clear();
    // Newest first: opened in 2024, row 0 is "2024" and row 43 is "1981", 44 rows in all.
    // chooseYearRow turns the text back into a number.
    for (int year = selectDate.date().year(); year >= kCalendarFirstYear; --year)
        dateArray.append(QString::number(year));
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, kCalendarPushTapEvent,
                                           [self](const platform::Notification &) {
                                               if (self)
                                                   self->popController();
                                           });
}

void CalendarViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Writes the starting date into the label, which viewDidLoad creates without giving it a text
    // itself.
    refreshDateLabel();
}

void CalendarViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // From here on the screen may be closed. confirmButtonAction and popController both ignore
    // calls until this is set and clear it themselves, so a double tap cannot dismiss twice.
    m_appeared = true;
}

// Replaces the month view with a new one built around the given date. It runs once on load and
// again for each year chosen, and does not touch selectDate or the label.
void CalendarViewController::makeUnitView(const QDateTime &selected)
{
    // deleteLater leaves the old view alive until control is back in the event loop, so code still
    // running in it can finish.
    if (unitView)
        unitView->deleteLater();
    const QRectF screen = platform::Screen::main().bounds();
    // The height passed is what remains under the header: on a screen 568 high, 568 - 64 - 50 =
    // 454.
    unitView = new QNUnitView(QRectF(0, kCalendarHeaderHeight, screen.width(), screen.height() - 64 - kCalendarHeaderHeight),
                              QNUnitTypeMonth, selected, QNAlignmentRuleTop, this, this);
    // The month view sizes itself to its month's rows from the top-left corner; it belongs
    // under the header bar.
    QRectF frame = unitView->frame();
    frame.moveTop(kCalendarHeaderHeight);
    unitView->setFrame(frame);
    view()->addSubview(unitView);
    // Each new month view is added last and would lie on top; at the back it cannot cover the
    // header, its buttons or the year list.
    view()->sendSubviewToBack(unitView);
}

QString CalendarViewController::dateLabelText(const QDate &day)
{
    // Month and day are not padded: 5 March 2024 reads 2024年3月5日.
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

QDate CalendarViewController::sameDayInYear(const QDate &day, int year)
{
    // Counting on from the first of the month gives a valid date even where the target year lacks
    // the day. 29 February 2024 moved to 2023 becomes 1 February plus 28 days, that is 1 March
    // 2023; other days keep month and number.
    return QDate(year, day.month(), 1).addDays(day.day() - 1);
}

void CalendarViewController::refreshDateLabel()
{
    if (dateLabel)
        dateLabel->setText(dateLabelText(selectDate.date()));
}

void CalendarViewController::confirmButtonAction()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    stopWatchingPush();
    // Type 0 posts the pick-up name; every other value posts the baby path name.
    const QString name = m_calendarType == 0 ? kSafePickUpDateSelected : kBabyPathDateSelected;
    const QVariantMap info{{QStringLiteral("date"), selectDate}};
    // The navigation controller is what was presented, so it is the one to dismiss; without one,
    // the screen dismisses itself. The cast gives both branches the same pointer type.
    platform::ViewController *presented = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    // The date is posted only when the dismissal has completed. The block holds copies of the name
    // and the data, so it does not need this screen to be alive by then.
    presented->dismissViewController(true, [name, info] {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
    });
}

// Shared by the back button and the push-tap event. It closes as confirming does but posts
// nothing, so the selected date is dropped.
void CalendarViewController::popController()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    stopWatchingPush();
    platform::ViewController *presented = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    presented->dismissViewController(true);
}

void CalendarViewController::stopWatchingPush()
{
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, kCalendarPushTapEvent);
}

void CalendarViewController::arrowButtonAction()
{
    // The button's selected state is the only record of whether the list is open: selected means
    // open.
    arrowButton->setSelected(!arrowButton->isSelected());
    QRectF frame = dateTable->frame();
    // Open, the list shows four years at a time: 160 divided by rows of 40.
    frame.setHeight(arrowButton->isSelected() ? kCalendarYearListHeight : 0);
    const QPointer<platform::TableView> table(dateTable);
    const bool opening = arrowButton->isSelected();
    view()->bringSubviewToFront(dateTable);
    platform::Animation::animate(0.3, [table, frame] {
        if (table)
            table->setFrame(frame);
    }, [table, opening](bool) {
        // The rows are loaded again once the list has its full height; folding needs no reload.
        // The table is held by a guarded pointer because this runs after the animation, when the
        // screen may be gone.
        if (table && opening)
            table->reloadData();
    });
}

void CalendarViewController::preButtonAction()
{
    // Runs the month view's own handler for a swipe to the right, so arrow and swipe take the same
    // path. selectDate is not changed here; that happens only if the view reports a selection.
    unitView->selectorForSwipeRightGR();
}

void CalendarViewController::nextButtonAction()
{
    unitView->selectorForSwipeLeftGR();
}

void CalendarViewController::chooseYearRow(int row)
{
    // A row outside the list is ignored before anything changes.
    if (row < 0 || row >= dateArray.size())
        return;
    const QDate day = sameDayInYear(selectDate.date(), dateArray.at(row).toInt());
    // Choosing a year sets the time to midnight, unlike the starting date, which holds the time
    // the screen was loaded.
    selectDate = NSDateCalendar::localDateTime(day, QTime(0, 0));
    refreshDateLabel();
    makeUnitView(selectDate);
    // This toggles, so it folds the list only because a row can be tapped while the list is open;
    // called with the list folded, it would open it.
    arrowButtonAction();
    dateTable->deselectRow({0, row}, true);
}

int CalendarViewController::numberOfRows(platform::TableView &, int)
{
    return int(dateArray.size());
}

platform::TableViewCell *CalendarViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    platform::TableViewCell *cell = table.dequeueReusableCell(kCalendarYearCell);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, kCalendarYearCell);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Gray);
        cell->textLabel()->setFont(platform::Font::system(18));
        cell->textLabel()->setTextColor(Qt::black);
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
    }
    // Set outside the branch above because a reused cell still shows the year of its former row.
    cell->textLabel()->setText(dateArray.value(path.row) + QStringLiteral("年"));
    return cell;
}

std::optional<qreal> CalendarViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return 40;
}

void CalendarViewController::didSelectRow(platform::TableView &, const platform::IndexPath &path)
{
    chooseYearRow(path.row);
}

QNUnitTileView *CalendarViewController::unitTileViewInUnitView(QNUnitView *)
{
    return new QNMOXLUnitTileView(QRectF(0, 0, 46, 56));
}

platform::View *CalendarViewController::weekdaysBarViewInUnitView(QNUnitView *)
{
    // Sized by its picture: the bar's height is where the grid puts the first row of days.
    const platform::Image bar = platform::Image::named(QStringLiteral("weekdaysBarView"));
    return new platform::ImageView(QRectF(QPointF(), bar.size()), bar);
}

void CalendarViewController::unitViewSelectedDate(QNUnitView *, const QDateTime &date)
{
    // Keeps the date exactly as the month view reports it, and that is what confirming will send.
    selectDate = date;
    refreshDateLabel();
}

bool CalendarViewController::unitViewNumberOfEventsInCalendarDate(QNUnitView *, const QNCalendarDate &date,
                                                                  const CountCompletion &completion)
{
    completion(date.day());
    return true;
}

bool CalendarViewController::unitViewEventsInCalendarDate(QNUnitView *, const QNCalendarDate &,
                                                          const EventsCompletion &completion)
{
    // Answers before returning, with an empty list, since this screen has no events to show for a
    // day.
    completion({});
    return true;
}
