#pragma once

// The day picker: a white panel with today's date, a day wheel and "完成", in a dimmed
// window of its own above the app. It hands the chosen day ("yyyy-MM-dd") to the block it
// was shown with. One picker at a time: showing another closes the first without its
// block, and a tap on a push ("NotificationTouchAPNStatusBar") closes it as well.
//
//   DatePickViewController::showDatePickViewDialogWithBlock([screen = QPointer(this)](const QString &day) {
//       if (screen)
//           screen->useDay(day);
//   });

#include "core/UniversalViewController.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace platform {
class Button;
class DatePicker;
class ImageView;
class Label;
class Window;
} // namespace platform

class DatePickViewController : public UniversalViewController {
    Q_OBJECT
public:
    using ChooseTime = std::function<void(const QString &day)>;

    static constexpr double kPanelHeight = 300;

    // Closes a shown picker, shows a new one and answers its controller.
    static DatePickViewController *showDatePickViewDialogWithBlock(ChooseTime block);
    // Closes the shown picker without running its block; nothing when none is shown.
    static void dissmiss();
    // The picker's window while one is shown, else null.
    static platform::Window *pickerWindow();

    explicit DatePickViewController(QObject *parent = nullptr);

    // "完成": the block gets the wheel's day (today when the wheel was not moved), then
    // the picker closes.
    void doneAction();

    ChooseTime chooseTime;
    // The day last set on the wheel; null until the wheel moves.
    QString dateString;
    platform::ImageView *mainImgV = nullptr;
    platform::DatePicker *datePicker = nullptr;
    platform::Label *todayLabel = nullptr;
    platform::Button *doneButton = nullptr;

protected:
    void viewDidLoad() override;

private:
    static QString today();

    static QPointer<platform::Window> s_window;
};
