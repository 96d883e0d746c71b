/*
 * Builds a modal box with a title, a list of rows and optional buttons in its own window, and runs
 * it from opening to self-deletion. show() reads the height and the titles while building the
 * views, so they must be set before it. A tap on a row and a tap on its radio both reach
 * didSelectRow, which closes at once or, with a sure title, only marks the row for sureBtnClick.
 * Rows, buttons and the watched notification all close through dismissTableAlert, where
 * m_cellSelected tells a choice from a cancellation and m_dismissing shuts out further input until
 * finishExit.
 */
#include "widgets/BQTableAlert.h"

#include "core/AppNotifications.h"
#include "core/foundation/ObjectKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "widgets/BQTableAlertController.h"
#include "widgets/BQTableAlertException.h"
#include "widgets/CustomButton.h"

using platform::Animation;
using platform::IndexPath;

const QString BQTableAlert::kCellIdentifier = QStringLiteral("CellIdentifier");

namespace {

// The look of the box, in one place.
QColor accent() { return platform::Color::rgb(24, 169, 234); }
constexpr double kBoxWidth = 270;
constexpr double kAlertButtonWidth = 70;
constexpr double kAlertButtonHeight = 34;
constexpr double kAlertTitleHeight = 34;

} // namespace

BQTableAlert *BQTableAlert::tableAlertWithTitle(const QString &title, const QString &cancelButtonTitle,
                                                NumberOfRowsBlock numberOfRows, CellsBlock cells)
{
    // numberOfRows and cellForRow call these closures without testing them, so an empty one has to
    // be refused here.
    if (!numberOfRows || !cells)
        throw BQTableAlertException();
    return new BQTableAlert(title, cancelButtonTitle, std::move(numberOfRows), std::move(cells));
}

BQTableAlert::BQTableAlert(const QString &title, const QString &cancelButtonTitle, NumberOfRowsBlock numberOfRows,
                           CellsBlock cells)
    : View(QRectF())
    , m_title(title)
    , m_cancelTitle(cancelButtonTitle)
    , m_numberOfRows(std::move(numberOfRows))
    , m_cells(std::move(cells))
{
}

BQTableAlert::~BQTableAlert()
{
    // An alert deleted while still up takes its window with it.
    if (m_appWindow)
        m_appWindow->deleteLater();
}

void BQTableAlert::configureSelectionBlock(SelectionBlock selection, CompletionBlock completion)
{
    m_selection = std::move(selection);
    m_completion = std::move(completion);
}

bool BQTableAlert::ifHaveBtn() const
{
    return !m_cancelTitle.isEmpty() || !m_sureTitle.isEmpty();
}

void BQTableAlert::show()
{
    // m_shown is never cleared, so an alert opens only once; a second pass would build another
    // window and box.
    if (m_shown)
        return;
    m_shown = true;
    // Must come first: it gives the alert its frame, which the centring below reads through
    // bounds().
    createBackgroundView();

    m_alertBg = new View(QRectF());
    m_alertBg->setBackgroundColor(Qt::white);
    m_alertBg->setCornerRadius(4);
    addSubview(m_alertBg);

    m_titleLabel = new platform::Label(QRectF(5, 5, 120, kAlertTitleHeight), m_title);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setFont(platform::Font::boldSystem(16));
    m_titleLabel->setTextColor(accent());
    m_alertBg->addSubview(m_titleLabel);

    // With the default height of 180 the table gets 180 - 16 - 5 - 34 - 12 = 113 points and ends
    // at 163, just inside the 164-point box. A height of 67 or less leaves no room for rows.
    m_table = new platform::TableView(QRectF(15, 50, 240, m_height - 16 - 5 - kAlertTitleHeight - 12));
    m_table->setCornerRadius(6);
    m_table->setClipsToBounds(true);
    m_table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_alertBg->addSubview(m_table);

    const QRectF area = bounds();
    m_alertBg->setFrame(QRectF((area.width() - kBoxWidth) / 2, (area.height() - m_height) / 2, kBoxWidth,
                               m_height - 16));
    // creatBtn places the buttons by the box's width, so the box needs its frame before this.
    if (ifHaveBtn())
        creatBtn();

    auto *line = new View(QRectF(0, 43, kBoxWidth, 1));
    line->setBackgroundColor(accent());
    line->setUserInteractionEnabled(false);
    m_alertBg->addSubview(line);
    m_table->reloadData();

    setFocus();
    animateIn();
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [this](const platform::Notification &) { dismissTableAlert(); });
}

void BQTableAlert::createBackgroundView()
{
    m_cellSelected = false;
    auto *controller = new BQTableAlertController();

    auto *window = new platform::Window(platform::Screen::main().bounds());
    m_appWindow = window;
    window->setBackgroundColor(QColor(0, 0, 0, qRound(0.4 * 255)));
    window->setRootViewController(controller);
    controller->view()->setBackgroundColor(Qt::transparent);
    // Clear before it becomes visible, so the fade at the end starts from nothing instead of a
    // flash.
    window->setAlpha(0);
    window->setWindowLevel(platform::WindowLevel::StatusBar);
    window->makeKeyAndVisible();

    setFrame(controller->view()->bounds());
    controller->view()->addSubview(this);
    Animation::animate(0.2, [window] { window->setAlpha(1); });
}

platform::Button *BQTableAlert::makeButton(const QString &title, double x)
{
    auto *button = new platform::Button(QRectF(x, 5, kAlertButtonWidth, kAlertButtonHeight));
    button->setBackgroundColor(Qt::transparent);
    button->setTitle(title);
    button->setTitleFont(platform::Font::boldSystem(16));
    button->setTitleColor(accent());
    button->setTitleColor(platform::Color::gray(), platform::Control::Highlighted);
    m_alertBg->addSubview(button);
    return button;
}

void BQTableAlert::creatBtn()
{
    // In the 270-point box the right slot starts at 200. With both titles set, cancel takes it and
    // sure goes to 130, just past the title label that ends at 125; a lone sure button takes the
    // right slot. The sure branch tests m_cancelButton, so cancel is made first.
    const double right = m_alertBg->bounds().width() - kAlertButtonWidth;
    if (!m_cancelTitle.isEmpty()) {
        m_cancelButton = makeButton(m_cancelTitle, right);
        m_cancelButton->addTarget(platform::Control::Event::TouchUpInside,
                                  [this](platform::Control *) { dismissTableAlert(); });
    }
    if (!m_sureTitle.isEmpty()) {
        m_sureButton = makeButton(m_sureTitle, m_cancelButton ? right - kAlertButtonWidth : right);
        m_sureButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { sureBtnClick(); });
    }
}

// Needs an alert that has been shown, because its table is null until then and is used at once.
platform::TableViewCell *BQTableAlert::returnCellWith(BQTableAlert *alert, const IndexPath &path, const QString &text)
{
    platform::TableViewCell *cell = alert->table()->dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, kCellIdentifier);
        cell->setBackgroundColor(Qt::transparent);

        auto *label = new platform::Label(QRectF(5, 3, 150, 50));
        label->setTag(kLabelTag);
        label->setFont(platform::Font::system(14));
        cell->contentView()->addSubview(label);

        auto *radio = new CustomButton(QRectF(215, 17.5, 15, 15));
        radio->setTag(kRadioTag);
        radio->setBackgroundImage(platform::Image::named(QStringLiteral("qo_common_radio_btn_normalw.png")));
        radio->setBackgroundImage(platform::Image::named(QStringLiteral("qo_common_radio_btn_selected.png")),
                                  platform::Control::Selected);
        // The row's alert answers the tap, whichever alert made the cell.
        radio->addTarget(platform::Control::Event::TouchUpInside, [alert = QPointer<BQTableAlert>(alert)](platform::Control *c) {
            if (alert)
                alert->imageBtnOfCell(static_cast<CustomButton *>(c));
        });
        cell->contentView()->addSubview(radio);
    }
    // Text, path and radio state are set on every call because a reused cell still carries those
    // of its former row. The casts rely on the tags given above, so a cells closure must not
    // register other cells under kCellIdentifier.
    static_cast<platform::Label *>(cell->viewWithTag(kLabelTag))->setText(text);
    auto *radio = static_cast<CustomButton *>(cell->viewWithTag(kRadioTag));
    radio->setIndexPath(path);
    // No radio shows selected until a row is current.
    const std::optional<IndexPath> current = alert->currentIndex();
    // Comparing rows alone is enough because the list has a single section.
    radio->setSelected(current && current->row == path.row);
    return cell;
}

void BQTableAlert::imageBtnOfCell(CustomButton *radio)
{
    if (radio && m_table)
        didSelectRow(*m_table, radio->indexPath());
}

int BQTableAlert::numberOfSections(platform::TableView &)
{
    return 1;
}

int BQTableAlert::numberOfRows(platform::TableView &, int section)
{
    return m_numberOfRows(section);
}

platform::TableViewCell *BQTableAlert::cellForRow(platform::TableView &, const IndexPath &path)
{
    return m_cells(this, path);
}

void BQTableAlert::didSelectRow(platform::TableView &table, const IndexPath &path)
{
    // The alert outlives its closing by 2/15 + 1/15 + 0.3 = 0.5 seconds of animation, and a
    // selection in that time must not be reported as a second choice.
    if (m_dismissing)
        return;
    table.deselectRow(path, true);
    // Set even when a sure button is still to be pressed, so cancelling after marking a row does
    // not run the completion closure.
    m_cellSelected = true;
    m_currentIndex = path;
    // Refilling the rows moves the radio mark, since returnCellWith compares each row with
    // m_currentIndex; that is why the index is stored first.
    table.reloadData();
    // With a sure title the selection closure is not called; the sure closure receives the marked
    // row instead.
    if (!m_sureTitle.isEmpty())
        return;
    dismissTableAlert();
    if (m_selection)
        m_selection(path);
}

void BQTableAlert::sureBtnClick()
{
    if (!m_sureBlock || m_dismissing)
        return;
    // The sure button is a choice in itself, so closing by it is no cancellation.
    m_cellSelected = true;
    // The local copies stay valid while the closure runs, even if it replaces the sure closure or
    // deletes the alert. The row is empty when none was marked or preset.
    const SureBlock block = m_sureBlock;
    const std::optional<IndexPath> current = m_currentIndex;
    dismissTableAlert();
    block(current);
}

void BQTableAlert::dismissTableAlert()
{
    if (!m_shown || m_dismissing)
        return;
    // Set before the completion closure runs, so a call back into this method returns at once and
    // completion runs at most once.
    m_dismissing = true;
    animateOut();
    // Runs while the exit is still animating. The closure must not delete the alert directly,
    // because the next statement still uses it.
    if (m_completion && !m_cellSelected)
        m_completion();
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
}

void BQTableAlert::animateIn()
{
    // Each later step tests this pointer before touching the box, as the alert may be deleted
    // between two steps.
    QPointer<BQTableAlert> self(this);
    View *box = m_alertBg;
    // Rows and buttons ignore taps for the 0.2 + 1/15 + 2/15 = 0.4 seconds of the bounce; the
    // watched notification can still close the alert.
    box->setUserInteractionEnabled(false);
    box->setScale(0.6);
    Animation::animate(0.2, [box] { box->setScale(1.1); }, [self, box](bool) {
        if (!self)
            return;
        Animation::animate(1.0 / 15, [box] { box->setScale(0.9); }, [self, box](bool) {
            if (!self)
                return;
            Animation::animate(2.0 / 15, [box] { box->setScale(1.0); }, [self, box](bool) {
                // A close that began meanwhile keeps the box untouchable.
                if (self && !self->m_dismissing)
                    box->setUserInteractionEnabled(true);
            });
        });
    });
}

void BQTableAlert::animateOut()
{
    QPointer<BQTableAlert> self(this);
    View *box = m_alertBg;
    box->setUserInteractionEnabled(false);
    Animation::animate(2.0 / 15, [box] { box->setScale(0.9); }, [self, box](bool) {
        if (!self)
            return;
        Animation::animate(1.0 / 15, [box] { box->setScale(1.1); }, [self, box](bool) {
            if (!self)
                return;
            Animation::animate(0.3, [self, box] {
                box->setScale(0.01);
                if (self->m_appWindow)
                    self->m_appWindow->setAlpha(0.3);
            }, [self](bool) {
                if (self)
                    self->finishExit();
            });
        });
    });
}

void BQTableAlert::finishExit()
{
    removeFromSuperview();
    if (m_appWindow) {
        // Hiding hands the key-window role back to the window below.
        m_appWindow->setVisible(false);
        m_appWindow->deleteLater();
    }
    // Deferred because this method is still running on the object being deleted.
    deleteLater();
}
