/*
 * Fills in what ClassroomVideoListScreen leaves to its subclass: the three message texts, the cell
 * height, the request for a page and the look of the header. Loading sets up the navigation bar,
 * then the grid, then the two notification observers, and last the delayed first fetch. A bar
 * button and its notification end in the same action method, so both ways of opening the search or
 * history screen behave alike.
 */
#include "square/SquareMoreViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "square/ResourceServiceRequest.h"
#include "square/SearchHisstoryViewController.h"
#include "square/SquareHistoryViewController.h"
#include "square/StudySourceCell.h"

const QString SquareMoreViewController::kSearchNotification = QStringLiteral("Notification_For_search");
const QString SquareMoreViewController::kSequreNotification = QStringLiteral("Notification_For_sequre");

namespace {
// Seven points above and below the 30-point button centre it in the 44-point bar view. The pressed
// look comes from a second image named after the first, so "mvideosearch" also needs
// "mvideosearch_click". The button has no parent yet; the caller must add it to a view.
platform::Button *squareMoreBarButton(qreal x, const QString &image)
{
    auto *button = new platform::Button(QRectF(x, 7, 30, 30));
    button->setBackgroundImage(platform::Image::named(image));
    button->setBackgroundImage(platform::Image::named(image + QStringLiteral("_click")), platform::Control::Highlighted);
    return button;
}
} // namespace

// The base class takes the texts by position: the first reports a network failure, the other two
// say there is no more data.
SquareMoreViewController::SquareMoreViewController(QObject *parent)
    : ClassroomVideoListScreen({QStringLiteral("亲~您的网络出现异常，请退出重试!"), QStringLiteral("亲~没有更多数据了!"),
                                QStringLiteral("亲~没有更多数据了!")},
                               StudySourceCell::kHeight, parent)
{
}

SquareMoreViewController::~SquareMoreViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void SquareMoreViewController::viewDidLoad()
{
    ClassroomVideoListScreen::viewDidLoad();
    const QRectF screen = platform::Screen::main().bounds();
    // The callbacks below can outlive the screen, so they hold a QPointer, which turns null when
    // the screen is destroyed, and test it before use.
    const QPointer<SquareMoreViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    }));
    initNavigationItem(QStringLiteral("启蒙课堂"));
    // The 70-point width fits both buttons exactly: search covers 0 to 30, history 40 to 70, with
    // a gap of 10 between them.
    auto *right = new platform::View(QRectF(0, 0, 70, 44));
    right->setBackgroundColor(platform::Color::clear());
    platform::Button *search = squareMoreBarButton(0, QStringLiteral("mvideosearch"));
    search->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->searchButtonAction();
    });
    right->addSubview(search);
    platform::Button *history = squareMoreBarButton(40, QStringLiteral("mvideohistory"));
    history->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->timeButtonAction();
    });
    right->addSubview(history);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(right));
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));

    buildGrid(QRectF(0, 0, screen.width(), screen.height() - 64));
    collectionView()->setBackgroundColor(platform::Color::rgb(236, 246, 245));

    auto &center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a second run of viewDidLoad from registering twice, which would push
    // two screens for one post.
    center.removeObserver(this);
    center.addObserver(this, kSearchNotification, [self](const platform::Notification &) {
        if (self)
            self->searchButtonAction();
    });
    center.addObserver(this, kSequreNotification, [self](const platform::Notification &) {
        if (self)
            self->timeButtonAction();
    });

    platform::Dispatch::after(500, this, [self] {
        if (self)
            self->getDataToService();
    });
}

void SquareMoreViewController::getDataToService()
{
    sendCurrentPage();
}

std::shared_ptr<ResourceServiceRequest> SquareMoreViewController::makeRequest(int page)
{
    // The species code is read when the request is built, so changing it between pages would make
    // the later pages ask for another species.
    return ResourceServiceRequest::classroomVideoList(m_upString, page);
}

ClassroomVideoListScreen::HeaderLook SquareMoreViewController::headerLook(bool hasItems) const
{
    // Without items the header is transparent and the grid's background shows through.
    return {hasItems ? QColor(Qt::white) : platform::Color::clear(), platform::Font::system(14), true};
}

void SquareMoreViewController::searchButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SearchHisstoryViewController, true);
}

void SquareMoreViewController::timeButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SquareHistoryViewController, true);
}
