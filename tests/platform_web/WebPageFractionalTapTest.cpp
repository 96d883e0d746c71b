// Taps on the phone's views at fractions of a point (an odd pixel on the 2x screen is half a
// point), before and after a web page on the same screen has had the pointer: the page's view
// must leave nothing behind that changes where or whether a later press lands. (Named to run
// after the engine tests of this program, one of which checks that the engine has not started.)
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WebTestServer.h"

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QPointingDevice>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace platform;

namespace {

const char kFractionalTapPage[] = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin: 0; font-size: 18px; line-height: 28px"><p id="text">小朋友们今天在操场上做游戏。</p>
<div style="height: 3000px"></div></body></html>)";

// One table row of 44 points that counts its selections.
class FractionalTapRows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRows(TableView &, int) override { return 1; }
    TableViewCell *cellForRow(TableView &, const IndexPath &) override { return new TableViewCell(); }
    std::optional<qreal> heightForRow(TableView &, const IndexPath &) override { return 44; }
    void didSelectRow(TableView &table, const IndexPath &path) override
    {
        tapped();
        table.deselectRow(path, false);
    }
    std::function<void()> tapped;
};

class FractionalTapPageEnds : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView &) override { ++finished; }
    int finished = 0;
};

// Remembers which pointing device the points of the mouse's presses say they come from.
class FractionalTapPressDevices : public QObject {
public:
    QStringList devices;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const QInputDevice *device = static_cast<QMouseEvent *>(event)->point(0).device();
            devices << (device ? device->name() : QStringLiteral("none"));
        }
        return false;
    }
};

} // namespace

TEST(FractionalTap, EveryKindOfViewTakesATapAnywhereOnItAtAnyFractionBeforeAndAfterAWebPage)
{
    WebTestServer server;
    server.server.Get("/page", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(kFractionalTapPage, "text/html; charset=utf-8");
    });
    server.start();

    Window window;
    window.makeKeyAndVisible();
    std::map<std::string, int> taps;
    const auto tapCounter = [&taps](const std::string &name) {
        return [&taps, name](GestureRecognizer *) { ++taps[name]; };
    };
    const auto picture = [&](View *holder, const QRectF &frame, const std::string &name) {
        auto *view = new ImageView(frame);
        view->setBackgroundColor(QColor(200, 120, 40));
        view->setUserInteractionEnabled(true);
        view->addGestureRecognizer(new TapGestureRecognizer(tapCounter(name)));
        holder->addSubview(view);
        return view;
    };
    // A header with its picture, a comment card with a rounded, clipped picture, a feed that
    // scrolls with a post's picture, a button, a table's row.
    auto *header = new View(QRectF(0, 20, 320, 120));
    window.addSubview(header);
    picture(header, QRectF(20, 20, 80, 80), "header picture");
    auto *card = new View(QRectF(110, 20, 200, 120));
    window.addSubview(card);
    View *rounded = picture(card, QRectF(10, 10, 90, 90), "rounded picture");
    rounded->setCornerRadius(8);
    rounded->setClipsToBounds(true);
    auto *feed = new ScrollView(QRectF(0, 150, 320, 150));
    feed->setContentSize(QSizeF(320, 600));
    window.addSubview(feed);
    picture(feed, QRectF(20, 40, 100, 60), "feed picture");
    feed->setContentOffset(QPointF(0, 20));
    auto *button = new Button(QRectF(140, 180, 120, 40));
    button->setBackgroundColor(QColor(40, 120, 200));
    button->addTarget(Control::Event::TouchUpInside, [&taps](Control *) { ++taps["button"]; });
    window.addSubview(button);
    FractionalTapRows rows;
    rows.tapped = [&taps] { ++taps["row"]; };
    auto *table = new TableView(QRectF(0, 320, 320, 120));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    table->reloadData();
    testsupport::spin();

    struct Kind {
        std::string name;
        QRectF frame; // on the screen
    };
    const Kind kinds[] = {
        {"header picture", QRectF(20, 40, 80, 80)},
        {"rounded picture", QRectF(120, 30, 90, 90)},
        {"feed picture", QRectF(20, 170, 100, 60)},
        {"button", QRectF(140, 180, 120, 40)},
        {"row", QRectF(0, 320, 320, 44)},
    };
    struct Place {
        const char *name;
        // From the frame: a point of it, and whether that point is on the view.
        QPointF (*at)(const QRectF &);
        bool on;
    };
    const Place places[] = {
        {"whole point", [](const QRectF &r) { return QPointF(std::floor(r.center().x()), std::floor(r.center().y())); }, true},
        {"half point", [](const QRectF &r) { return QPointF(std::floor(r.center().x()) + 0.5, std::floor(r.center().y()) + 0.5); }, true},
        {"quarter point", [](const QRectF &r) { return QPointF(std::floor(r.center().x()) + 0.25, std::floor(r.center().y()) + 0.75); }, true},
        {"last half point at the right", [](const QRectF &r) { return QPointF(r.right() - 0.5, r.center().y()); }, true},
        {"last quarter at the bottom", [](const QRectF &r) { return QPointF(r.center().x(), r.bottom() - 0.25); }, true},
        {"first half point at the left", [](const QRectF &r) { return QPointF(r.left() + 0.5, r.center().y() + 0.5); }, true},
        {"first quarter at the top", [](const QRectF &r) { return QPointF(r.center().x() + 0.5, r.top() + 0.25); }, true},
        {"half a point left of it", [](const QRectF &r) { return QPointF(r.left() - 0.5, r.center().y()); }, false},
        {"a quarter above it", [](const QRectF &r) { return QPointF(r.center().x(), r.top() - 0.25); }, false},
        {"right past it", [](const QRectF &r) { return QPointF(r.right(), r.center().y() + 0.5); }, false},
        {"a quarter below it", [](const QRectF &r) { return QPointF(r.center().x() + 0.5, r.bottom() + 0.25); }, false},
    };
    const auto tapEverything = [&](const char *after) {
        for (const Kind &kind : kinds) {
            for (const Place &place : places) {
                taps.clear();
                const QPointF at = place.at(kind.frame);
                TouchSimulator::tap(at);
                EXPECT_EQ(taps[kind.name], place.on ? 1 : 0)
                    << kind.name << ", " << place.name << " (" << at.x() << ", " << at.y() << "), " << after;
            }
        }
    };
    tapEverything("before any web page");

    // The web page over the same screen, as a screen with a page pushed on top.
    auto *web = new WebView(QRectF(0, 64, 320, 504));
    window.addSubview(web);
    FractionalTapPageEnds ends;
    web->setDelegate(&ends);
    web->loadRequest(QUrl(server.url("/page")));
    ASSERT_TRUE(testsupport::waitFor([&] { return ends.finished > 0; }, std::chrono::seconds(60)));
    testsupport::spin(std::chrono::milliseconds(500));
    FractionalTapPressDevices devices;
    qApp->installEventFilter(&devices);
    const struct {
        const char *name;
        void (*use)();
    } pageUses[] = {
        {"after a tap on a web page", [] { TouchSimulator::tap(QPointF(100.5, 90.5)); }},
        {"after a drag of a web page", [] { TouchSimulator::drag(QPointF(160, 400), QPointF(160, 250), 400, 8); }},
        {"after a flick of a web page", [] { TouchSimulator::drag(QPointF(160.5, 450.5), QPointF(160.5, 250.5), 40, 4); }},
    };
    for (const auto &use : pageUses) {
        web->setHidden(false);
        use.use();
        testsupport::spin(std::chrono::milliseconds(300));
        web->setHidden(true);
        devices.devices.clear();
        tapEverything(use.name);
        // The mouse's presses are the mouse's, not the finger's the page was given.
        const QString mouse = QPointingDevice::primaryPointingDevice()->name();
        EXPECT_EQ(devices.devices.count(mouse), devices.devices.size())
            << (devices.devices.size() - devices.devices.count(mouse)) << " presses not from " << mouse.toStdString() << ", "
            << use.name;
    }
    qApp->removeEventFilter(&devices);
}
