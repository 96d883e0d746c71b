// Where the screens say grey, light grey or dark grey they show the phone's greys, read from
// the pixels of a screenshot: the darkest pixel of a grey text on a lighter ground is the
// text's own colour, and a line or border is its colour through.
#include "app_account/AccountScreenFixture.h"

#include "comments/reply/ReplyTableCell.h"
#include "info/FeedBackViewController.h"
#include "info/VersionInfoViewController.h"
#include "pickup/CalendarViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "square/EnlightenmentNewClassroomViewController.h"
#include "square/SquareVedioListViewController.h"
#include "widgets/QNUnitGridView.h"
#include "widgets/QNUnitTileView.h"
#include "widgets/QNUnitView.h"

#include <QVariantMap>

#include <functional>

namespace {

class ReplyScreen : public platform::ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Qt::white);
        cell = new ReplyTableCell;
        cell->showReply({{"topictname", "李妈妈"}, {"followsname", "李妈妈"}, {"parentcontent", "谢谢老师"},
                         {"parenttype", "001"}, {"videotime", "0"}, {"parentdate", "2015-03-09 14:07"}},
                        platform::IndexPath{0, 0}, 320);
        cell->setFrame(QRectF(0, 0, 320, 80));
        view()->addSubview(cell);
    }
    ReplyTableCell *cell = nullptr;
};

platform::Label *labelReading(platform::ViewController *screen, const QString &text)
{
    for (platform::Label *label : screen->view()->findChildren<platform::Label *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

class NamedGreysTest : public AccountScreenFixture {
protected:
    void TearDown() override
    {
        qunsetenv("BRIGHTWICK_URL_RESOURCE");
        AccountScreenFixture::TearDown();
    }

    // The pixels of the screen under `view` at the phone's scale, `inset` points in from its edges.
    static QImage pixelsOf(platform::View *view, qreal inset = 0)
    {
        QWidget *display = platform::Screen::main().display();
        const QPointF origin = display->mapFromGlobal(view->convertPointToView(QPointF(0, 0), nullptr));
        const QRectF box = QRectF(origin, view->frame().size()).adjusted(inset, inset, -inset, -inset);
        const qreal scale = 2;
        return platform::Screenshot::grab(display, scale)
            .copy(QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect());
    }

    static QColor darkest(const QImage &image)
    {
        QRgb darkest = qRgb(255, 255, 255);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < qGray(darkest))
                    darkest = image.pixel(x, y);
            }
        }
        return QColor(darkest);
    }
};

TEST_F(NamedGreysTest, GreyTextsAndLinesShowThePhonesGreys)
{
    setServer("RESOURCE", first);
    first.on("POST", "/rvq/resources_share", testsupport::FakeReply::json("[]"));
    enum class Read { Text, Line };
    struct Case {
        const char *name;
        std::function<platform::View *()> open;
        Read read;
        QColor colour;
    };
    const Case cases[] = {
        {"儿歌童谣: an age title not chosen", [this]() -> platform::View * {
             auto *home = show(new EnlightenmentNewClassroomViewController);
             if (!platform::TouchSimulator::tap(home->view()->viewWithTag(101))
                 || !testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }))
                 return nullptr;
             auto *list = qobject_cast<SquareVedioListViewController *>(nav->topViewController());
             return list ? list->topImageView()->viewWithTag(SquareVedioListViewController::kAgeButtonTag + 1) : nullptr;
         }, Read::Text, platform::Color::gray()},
        {"a reply's time", [this]() -> platform::View * {
             return show(new ReplyScreen)->cell->releaseDateLabel();
         }, Read::Text, platform::Color::lightGray()},
        {"the day chooser: the chosen day", [this]() -> platform::View * {
             return show(new CalendarViewController)->dateLabel;
         }, Read::Text, platform::Color::gray()},
        {"the day chooser: the lunar day of a day of another month", [this]() -> platform::View * {
             auto *chooser = show(new CalendarViewController);
             // The month's tiles are laid out a moment after the chooser shows (longer on a
             // loaded or sanitized run).
             QNUnitTileView *other = nullptr;
             testsupport::waitFor([&] {
                 for (QNUnitTileView *tile : chooser->unitView->selectedUnitGridView()->monthTileViews()) {
                     if (!other && (tile->previousUnit() || tile->nextUnit()) && tile->isVisibleOnScreen())
                         other = tile;
                 }
                 return other != nullptr;
             });
             return other ? other->lunarLabel() : nullptr;
         }, Read::Text, platform::Color::gray()},
        {"关于: the maker's line", [this]() -> platform::View * {
             return labelReading(show(new VersionInfoViewController), QStringLiteral("本产品由Qorvel"));
         }, Read::Text, platform::Color::darkGray()},
        {"关于: the version", [this]() -> platform::View * {
             return show(new VersionInfoViewController)->versionLabel();
         }, Read::Text, platform::Color::lightGray()},
        {"意见反馈: the placeholder in the box", [this]() -> platform::View * {
             return show(new FeedBackViewController)->feedBackTextView();
         }, Read::Text, platform::Color::lightGray()},
        {"意见反馈: the box's border", [this]() -> platform::View * {
             return show(new FeedBackViewController)->feedBackTextView();
         }, Read::Line, platform::Color::lightGray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::View *view = c.open();
        ASSERT_NE(view, nullptr);
        // An earlier case's screen may have left a HUD up (a reply that failed while it
        // showed); the pixels read are the screen's own.
        platform::ProgressHUD::dismiss();
        testsupport::spin();
        ASSERT_TRUE(view->isVisibleOnScreen());
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("named-greys-%1").arg(&c - cases));
        // A text is read inside a box's border; a border along the middle of its top edge,
        // half a point in.
        const QColor seen = c.read == Read::Text
            ? darkest(pixelsOf(view, qobject_cast<platform::TextView *>(view) ? 2 : 0))
            : pixelsOf(view).pixelColor(int(view->frame().width()), 0);
        EXPECT_LE(std::abs(seen.red() - c.colour.red()) + std::abs(seen.green() - c.colour.green())
                      + std::abs(seen.blue() - c.colour.blue()),
                  6)
            << "seen " << seen.name().toStdString() << ", wanted " << c.colour.name().toStdString();
    }
}
