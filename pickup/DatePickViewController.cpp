/*
 * Shows a day wheel in a window of its own and passes the chosen day to a block. s_window is the
 * one record of the shown picker: showing sets it, dissmiss clears it, and both work without a
 * controller at hand. The wheel writes dateString, which doneAction reads when the button is
 * tapped. Closing hides the window at once but deletes it later, so code still running inside the
 * picker can finish.
 */
#include "pickup/DatePickViewController.h"

#include "core/AppNotifications.h"
#include "core/foundation/CustomUIKit.h"
#include "core/foundation/ObjectKit.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

QPointer<platform::Window> DatePickViewController::s_window;

namespace {

const QString kDatePickDayFormat = QStringLiteral("yyyy-MM-dd");

QColor datePickLineColour()
{
    return platform::Color::lightGray();
}

} // namespace

DatePickViewController::DatePickViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

DatePickViewController *DatePickViewController::showDatePickViewDialogWithBlock(ChooseTime block)
{
    if (s_window)
        dissmiss();
    auto *window = new platform::Window(QRectF(QPointF(0, 0), platform::Device::screenSize()));
    window->setBackgroundColor(CustomUIKit::colorWithRed(20, 20, 20, 0.8));
    // Two levels above the status bar, so the dimming covers that as well.
    window->setWindowLevel(platform::WindowLevel::StatusBar + 2);
    auto *picker = new DatePickViewController;
    picker->chooseTime = std::move(block);
    window->setRootViewController(picker);
    s_window = window;
    window->makeKeyAndVisible();
    // The watch is tied to the window, so dissmiss has to remove it with the same window and
    // notification name.
    ObjectKit::hxWatchObjectEventMainBlock(window, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [](const platform::Notification &) { dissmiss(); });
    return picker;
}

void DatePickViewController::dissmiss()
{
    platform::Window *window = s_window;
    if (!window)
        return;
    // Cleared before the rest of the closing, so a nested call returns at the check above and a
    // new picker can take the place while this window waits for deletion.
    s_window = nullptr;
    window->setVisible(false);
    ObjectKit::hxUnwatchObjectEvent(window, nullptr, AppNotifications::TouchAPNStatusBar);
    // The picker may be closing from inside its own button or the window's event handler:
    // the window and its controller go once those have returned.
    window->deleteLater();
}

platform::Window *DatePickViewController::pickerWindow()
{
    return s_window;
}

QString DatePickViewController::today()
{
    return platform::Application::shared().now().date().toString(kDatePickDayFormat);
}

void DatePickViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // The dimmed window shows around the panel.
    view()->setBackgroundColor(Qt::transparent);

    const QSizeF screen = platform::Device::screenSize();
    const qreal width = screen.width();
    // Centres the panel: on a screen 568 points high it starts at (568 - 300) / 2 = 134.
    const qreal top = (screen.height() - kPanelHeight) / 2;
    mainImgV = new platform::ImageView(QRectF(0, top, width, kPanelHeight));
    mainImgV->setBackgroundColor(Qt::white);
    mainImgV->setUserInteractionEnabled(true);
    view()->addSubview(mainImgV);

    todayLabel = new platform::Label(QRectF(10, 5, width, 40), today());
    todayLabel->setFont(platform::Font::system(16));
    todayLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mainImgV->addSubview(todayLabel);

    auto *topLine = new platform::View(QRectF(0, todayLabel->frame().bottom() + 5, width, 1));
    topLine->setBackgroundColor(datePickLineColour());
    mainImgV->addSubview(topLine);

    datePicker = new platform::DatePicker(QRectF(0, topLine->frame().bottom() + 10, width, 200));
    datePicker->setDate(platform::Application::shared().now().date());
    const QPointer<DatePickViewController> self(this);
    // Added after the first setDate, so setting the starting day cannot fill dateString; a null
    // dateString must keep meaning that the wheel was not moved.
    datePicker->addTarget(platform::Control::Event::ValueChanged, [self](platform::Control *control) {
        if (self)
            self->dateString = static_cast<platform::DatePicker *>(control)->date().toString(kDatePickDayFormat);
    });
    mainImgV->addSubview(datePicker);

    auto *bottomLine = new platform::View(QRectF(0, datePicker->frame().bottom() + 10, width, 1));
    bottomLine->setBackgroundColor(datePickLineColour());
    mainImgV->addSubview(bottomLine);

    // The button reaches below the panel; it sits on the screen's view so that part shows,
    // white like the panel so the two read as one.
    doneButton = new platform::Button(QRectF(0, top + bottomLine->frame().bottom() + 1, width, 50));
    doneButton->setBackgroundColor(Qt::white);
    doneButton->setTitle(QStringLiteral("完成"));
    doneButton->setTitleColor(Qt::black);
    doneButton->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->doneAction();
    });
    view()->addSubview(doneButton);
}

void DatePickViewController::doneAction()
{
    const QString day = dateString.isNull() ? today() : dateString;
    // The block may show the next picker; this one still closes after it.
    const ChooseTime block = chooseTime;
    // Noted before the block runs. If the block shows another picker, this window is already
    // closed and s_window names the new one, so the comparison below fails and the new picker
    // stays open.
    platform::Window *mine = view()->window();
    if (block)
        block(day);
    if (s_window && s_window == mine)
        dissmiss();
}
