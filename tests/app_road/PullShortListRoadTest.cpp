#include "ShellWalkFixture.h"

#include "album/BabyPhotoViewController.h"
#include "info/ClassroomViewController.h"
#include "info/ParentingCollectionViewController.h"
#include "info/SafePickViewController.h"
#include "moments/HappyTimeViewController.h"
#include "notices/messages/MessageCentreViewController.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TouchSimulator.h"
#include "square/SquareMoreViewController.h"
#include "support/FakeServer.h"
#include "support/PullBandInk.h"
#include "support/StillTap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// Between the app and the devserver, one port per service: every request goes on and its
// answer comes back, but the answers to one list request (a path, or a SOAP operation) keep
// only the first `rows` entries of every list in them, so a list of any length can be had.
class ListTrimmingProxy {
public:
    void start(const devserver::DevServer &dev)
    {
        const QMap<QString, QString> env = dev.environment();
        for (auto it = env.cbegin(); it != env.cend(); ++it) {
            auto server = std::make_unique<testsupport::FakeServer>();
            const QString target = it.value();
            server->onAny([this, target](const RecordedRequest &request) { return answer(target, request); });
            qputenv(it.key().toLatin1().constData(), server->baseUrl().toUtf8());
            m_servers.push_back(std::move(server));
        }
    }

    // From now on the lists in the answers to `route` keep `rows` entries; -1 keeps them whole.
    void trim(const QString &route, int rows)
    {
        const std::lock_guard lock(m_mutex);
        m_route = route;
        m_rows = rows;
    }

    // From now on the requests to `route` ("*": to every service) find nobody answering, as
    // when its server is missing: the connection closes without a reply. An empty route puts
    // every answer back.
    void cut(const QString &route)
    {
        const std::lock_guard lock(m_mutex);
        m_cutRoute = route;
    }

    // The next request to `route` gets `reply` in place of the server's answer (a server that
    // breaks once); the requests after it are answered again.
    void failNext(const QString &route, const FakeReply &reply)
    {
        const std::lock_guard lock(m_mutex);
        m_failRoute = route;
        m_failReply = reply;
    }

    QList<RecordedRequest> requestsTo(const QString &route) const
    {
        QList<RecordedRequest> sent;
        for (const auto &server : m_servers) {
            for (const RecordedRequest &request : server->requests())
                if (isFor(request, route))
                    sent << request;
        }
        return sent;
    }

    static bool isFor(const RecordedRequest &request, const QString &route)
    {
        if (route.startsWith(QLatin1Char('/')))
            return QString::fromUtf8(request.path).contains(route);
        // A SOAP call names its operation as the body's element.
        return QString::fromUtf8(request.body).contains(QRegularExpression(QStringLiteral("<%1[\\s>/]").arg(route)));
    }

    // A field of the request, wherever the request carries it: form, query, SOAP element, JSON.
    static QString field(const RecordedRequest &request, const QString &name)
    {
        if (QString value = request.formField(name); !value.isEmpty())
            return value;
        if (QString value = request.queryItem(name); !value.isEmpty())
            return value;
        // A form field may carry JSON (the resource service's JsonInfo).
        QString body = QString::fromUtf8(request.body);
        for (const auto &[key, value] : request.formFields)
            body += QLatin1Char('\n') + value;
        const QRegularExpressionMatch soap = QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(name)).match(body);
        if (soap.hasMatch())
            return soap.captured(1);
        return QRegularExpression(QStringLiteral("\"%1\"\\s*:\\s*\"?([^\",}]*)").arg(name)).match(body).captured(1);
    }

private:
    FakeReply answer(const QString &target, const RecordedRequest &request)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_cutRoute == QLatin1String("*") || (!m_cutRoute.isEmpty() && isFor(request, m_cutRoute)))
                return FakeReply::dropped();
            if (!m_failRoute.isEmpty() && isFor(request, m_failRoute)) {
                m_failRoute.clear();
                return m_failReply;
            }
        }
        FakeReply reply = forwarded(target, request);
        const std::lock_guard lock(m_mutex);
        if (m_rows >= 0 && isFor(request, m_route))
            reply.body = trimmed(reply.body, m_rows);
        return reply;
    }

    static FakeReply forwarded(const QString &target, const RecordedRequest &request)
    {
        const QUrl base(target);
        httplib::Client client(base.host().toStdString(), base.port());
        client.set_read_timeout(30);
        httplib::Request out;
        out.method = request.method.toStdString();
        out.path = request.target.toStdString();
        for (const auto &[name, value] : request.headers) {
            const QByteArray lower = name.toLower();
            if (lower != "host" && lower != "content-length" && lower != "connection" && lower != "accept-encoding")
                out.headers.emplace(name.toStdString(), value.toStdString());
        }
        out.body = request.body.toStdString();
        const httplib::Result result = client.send(out);
        if (!result)
            return FakeReply::dropped();
        FakeReply reply;
        reply.status = result->status;
        reply.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
        reply.body = QByteArray::fromStdString(result->body);
        return reply;
    }

    static QJsonValue trimmedValue(const QJsonValue &value, int rows)
    {
        if (value.isArray()) {
            const QJsonArray in = value.toArray();
            QJsonArray out;
            for (const QJsonValue &entry : in) {
                if (entry.isObject() && out.size() == rows)
                    break;
                out.append(trimmedValue(entry, rows));
            }
            return out;
        }
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                it.value() = trimmedValue(it.value(), rows);
            return object;
        }
        return value;
    }

    static QByteArray trimmedJson(const QByteArray &json, int rows)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError)
            return json;
        const QJsonValue trimmed = trimmedValue(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), rows);
        return (trimmed.isArray() ? QJsonDocument(trimmed.toArray()) : QJsonDocument(trimmed.toObject())).toJson(QJsonDocument::Compact);
    }

    // A JSON body, or a SOAP answer whose result element holds JSON as escaped text.
    static QByteArray trimmed(const QByteArray &body, int rows)
    {
        static const QRegularExpression soapResult(QStringLiteral("(<(\\w+Result|string)[^>]*>)([^<]*)(</\\2>)"));
        QString text = QString::fromUtf8(body);
        const QRegularExpressionMatch match = soapResult.match(text);
        if (!match.hasMatch())
            return trimmedJson(body, rows);
        QString inner = match.captured(3);
        inner.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        inner.replace(QLatin1String("&amp;"), QLatin1String("&"));
        QString cut = QString::fromUtf8(trimmedJson(inner.toUtf8(), rows));
        cut.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
        cut.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        text.replace(match.capturedStart(3), match.capturedLength(3), cut);
        return text.toUtf8();
    }

    std::vector<std::unique_ptr<testsupport::FakeServer>> m_servers;
    mutable std::mutex m_mutex;
    QString m_route;
    int m_rows = -1;
    QString m_cutRoute;
    QString m_failRoute;
    FakeReply m_failReply;
};

// The walk runs with animations off, so each step lands at once; where a list stands after
// a pull depends on how its slides (the band closing, a scroll to the newest row) meet, so
// they run as a person sees them while one of these lives.
struct SlidesOn {
    SlidesOn() { platform::Animation::setAnimationsEnabled(true); }
    ~SlidesOn() { platform::Animation::setAnimationsEnabled(false); }
    SlidesOn(const SlidesOn &) = delete;
    SlidesOn &operator=(const SlidesOn &) = delete;
};

// A screen with a pull view, the way to it and what its pulls ask the server for.
struct PullScreenCase {
    const char *name;
    bool parent;           // reached by the parent, else by the teacher
    ShellRoad road;
    const char *route;     // the list's path or SOAP operation
    const char *pageField; // the request's page number, if it has one
    const char *firstPage; // that field on the list's first page; null: the list is not paged
    const char *pullDown;  // the page a pull down asks for while the list holds rows
    const char *pullUp;    // the page a pull up asks for then; null: the list has no footer
    bool fixedRows = false; // its rows are there whatever the answer (the parent's pick-up day)
    bool keepsRowsOnFailure = false; // a failed reload leaves the rows it showed (the teacher's pick-up day)
};

} // namespace

// Every list with a pull view takes a pull down and (with a footer) a pull up whatever its
// length, each asking the server for its page, and a list that holds nothing asks for its
// first page whichever way it is pulled; the guest's 首页 that found no server at its start
// is refilled with the newest articles by a pull once the server answers, and so is the 消息
// tab whose first load failed, which showed no figure meanwhile.
class PullShortListRoadTest : public ShellWalkFixture {
protected:
    ListTrimmingProxy proxy;

    void SetUp() override
    {
        ShellWalkFixture::SetUp();
        proxy.start(dev);
    }

    // Drags the list by `dy` points (positive pulls the content down) and lets go where the
    // finger stopped.
    static void pull(platform::ScrollView *list, qreal dy)
    {
        // A finger on something still moving (the list sliding back into its bounds after the
        // last refresh) presses nothing: a person pulls once it stands.
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::Animation::holdsTouches(); }));
        const QPointF start = platform::TouchSimulator::centerOf(list) - QPointF(0, dy / 2);
        platform::TouchSimulator::press(start);
        for (int i = 1; i <= 10; ++i)
            platform::TouchSimulator::move(start + QPointF(0, dy * i / 10), 40);
        platform::TouchSimulator::release(start + QPointF(0, dy), 200);
    }

    template <typename Control>
    static Control *pullView(platform::ViewController *screen)
    {
        const QList<Control *> found = screen->view()->findChildren<Control *>();
        for (Control *control : found)
            if (control->parentWidget()->isVisibleTo(screen->view()))
                return control;
        return nullptr;
    }

    // Neither control refreshes and no request of the app's is on its way: a list whose first
    // load shows no refreshing band has still to hear its reply while a request is out, and a
    // list that fetches one page at a time lets no pull start meanwhile.
    static bool atRest(platform::RefreshControl *header, platform::RefreshControl *footer)
    {
        return !header->isRefreshing() && !(footer && footer->isRefreshing())
            && platform::NetworkActivityIndicator::shared().runningRequests() == 0;
    }

    // Pulls the list by `dy` and waits for the request to `route` it sends and for the list
    // to come to rest again; the request's `pageField`, or "sent" without one, "none" when
    // nothing went out.
    QString pulledPage(const char *listRoute, const char *pageField, platform::RefreshControl *header,
                       platform::RefreshControl *footer, qreal dy)
    {
        const QString route = QString::fromLatin1(listRoute);
        const qsizetype before = proxy.requestsTo(route).size();
        auto *list = qobject_cast<platform::ScrollView *>(header->parentWidget());
        // A person pulls a list that stands: a request the screen sent after the last one (its
        // loading status masks the screen) is over first.
        EXPECT_TRUE(testsupport::waitFor([&] { return atRest(header, footer) && !platform::ProgressHUD::blocksTouches(); }));
        // The pull starts at the edge it pulls past.
        list->setContentOffset(dy < 0 ? list->maximumOffset() : list->minimumOffset());
        pull(list, dy);
        // A pull that loads starts refreshing as the finger lifts and rests only once its reply
        // is in, so by then its request has gone out.
        EXPECT_TRUE(testsupport::waitFor([&] { return atRest(header, footer); }, 8000ms));
        const bool sent = proxy.requestsTo(route).size() > before;
        settle();
        if (!sent)
            return QStringLiteral("none");
        return pageField ? ListTrimmingProxy::field(proxy.requestsTo(route).constLast(), QString::fromLatin1(pageField))
                         : QStringLiteral("sent");
    }

    // The texts of the rows the list shows from its top, top to bottom: what a person reads
    // in its rows (the list's own header and section titles left out).
    static std::string shownRows(platform::ScrollView *list)
    {
        list->setContentOffset(list->minimumOffset());
        testsupport::spin(50ms);
        return rowsInView(list);
    }

    // The texts of the rows on screen where the list stands now, top to bottom.
    static std::string rowsInView(platform::ScrollView *list)
    {
        QList<std::pair<QPoint, QString>> texts;
        for (platform::Label *label : list->findChildren<platform::Label *>()) {
            if (label->text().isEmpty() || !label->isVisibleOnScreen())
                continue;
            bool inRow = false;
            for (QWidget *w = label; w && w != list && !inRow; w = w->parentWidget())
                inRow = qobject_cast<platform::TableViewCell *>(w) || qobject_cast<platform::CollectionViewCell *>(w);
            if (inRow)
                texts.append({label->mapTo(list, QPoint()), label->text()});
        }
        std::sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) {
            return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
        });
        QStringList rows;
        for (const auto &[place, text] : texts)
            rows << text;
        return rows.join(QLatin1String(" | ")).toStdString();
    }

    // Where the list comes to rest once every slide of it has ended: its vertical offset,
    // to the point.
    static int restingOffset(platform::ScrollView *list)
    {
        qreal last = std::numeric_limits<qreal>::quiet_NaN();
        testsupport::waitFor([&] {
            testsupport::spin(150ms);
            const qreal now = list->contentOffset().y();
            const bool still = now == last && !list->isDecelerating() && !list->isDragging();
            last = now;
            return still;
        }, 5000ms);
        return int(std::lround(last));
    }

    // The lists of the app with a pull view, each with the way a person goes to it.
    std::vector<PullScreenCase> pullScreens()
    {
        return {
            {"notices", false, {"notices", 2, {text("Pindrel"), text("班级通知")}},
             "/personcenter/getInfoDetailListV4", "pageNum", "1", "2", nullptr},
            {"message centre", false, {"message centre", 1, {}}, "teachersHomePageV1", nullptr, nullptr, "sent", nullptr},
            {"teacher comments", false, {"teacher comments", 2, {text("Pindrel"), text("教师点评")}},
             "theComments", "start", "0", "0", "1"},
            {"moments", false, {"moments", 2, {text("家园圈")}}, "/babyHappyMoment/getHappyMoment", "pageNum", "1", "1", "2"},
            {"my moments", false, {"my moments", 2, {text("家园圈"), avatar<HappyTimeViewController>("my moments")}},
             "/babyHappyMoment/getMyHappyMoment", "pageNum", "1", "1", "2"},
            {"album", false, {"album", 2, {text("Pindrel"), text("班级圈")}}, "babyAlbum", "start", "0", "0", "1"},
            {"my album", false,
             {"my album", 2, {text("Pindrel"), text("班级圈"), avatar<BabyPhotoViewController>("my album")}},
             "myBabyAlbum", "start", "0", "0", "1"},
            {"address book", false, {"address book", 3, {text("通讯录")}}, "/contact/get", "pageNum", "1", "1", nullptr},
            {"teacher pick-up", false, {"teacher pick-up", 0, {}}, "safelyShuttleTeacher", "start", "0", "0", nullptr,
             false, true},
            {"parenting articles", false, {"parenting articles", 2, {text("育儿经验")}},
             "/public/studyMethod", "pageNum", "1", "2", "1"},
            {"songs", false, {"songs", 2, {text("启蒙教育"), text("儿歌童谣")}}, "/rvq/resources_share", "Page_num", "1",
             "1", "2"},
            // The older square's video list: no tab leads to it, so it is pushed as its square pushes it.
            {"older classroom list", false, {"older classroom list", 2, {{"older classroom list", [this] {
                 auto *list = new SquareMoreViewController;
                 list->setUpString(QStringLiteral("T11,T011;"));
                 nav()->pushViewController(list, false);
                 return true;
             }}}},
             "/rvq/client_video", "Page_num", "1", "1", "2"},
            {"parent message centre", true, {"parent message centre", 1, {}}, "parentsHomePage", nullptr, nullptr, "sent",
             nullptr},
            {"parent pick-up", true, {"parent pick-up", 0, {}}, "safelyShuttleParent", nullptr, nullptr, "sent", nullptr,
             true},
        };
    }

    // The screen of `c` opened, its pull views found and its own first load ended.
    struct OpenedList {
        platform::RefreshHeader *header = nullptr;
        platform::LoadMoreFooter *footer = nullptr;
        platform::ScrollView *list = nullptr;
    };
    OpenedList openList(const PullScreenCase &c)
    {
        const QString route = QString::fromLatin1(c.route);
        const qsizetype before = proxy.requestsTo(route).size();
        // From another tab, so that a tab's screen appears anew.
        shell->tapTab(c.road.tab == 3 ? 2 : 3);
        settle();
        const QList<QPointer<platform::ViewController>> path = openRoad(c.road);
        if (path.isEmpty())
            return {};
        platform::ViewController *screen = platform::UiTrace::topViewController();
        OpenedList opened{pullView<platform::RefreshHeader>(screen), pullView<platform::LoadMoreFooter>(screen), nullptr};
        if (!opened.header)
            return {};
        opened.list = qobject_cast<platform::ScrollView *>(opened.header->parentWidget());
        // A pushed screen loads its list as it opens, a tab's as it appears.
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return proxy.requestsTo(route).size() > before && atRest(opened.header, opened.footer); }, 8000ms));
        settle();
        return opened;
    }

    // What the header says halfway through a drag of `dy` points down from the list's top.
    static QString headerTextWhileDragged(platform::RefreshHeader *header, qreal dy)
    {
        auto *list = qobject_cast<platform::ScrollView *>(header->parentWidget());
        list->setContentOffset(list->minimumOffset());
        const QPointF start = platform::TouchSimulator::centerOf(list) - QPointF(0, dy / 2);
        QString during;
        platform::TouchSimulator::press(start);
        for (int i = 1; i <= 10; ++i) {
            platform::TouchSimulator::move(start + QPointF(0, dy * i / 10), 40);
            if (i == 5)
                during = header->statusText();
        }
        platform::TouchSimulator::release(start + QPointF(0, dy), 200);
        testsupport::waitFor([&] { return !list->isDecelerating(); }, 3000ms);
        return during;
    }

    // Every list's header says its first idle text through the drags that stop short of
    // its band, and its own text once it has been pulled past the band.
    void dragEachHeader(bool parent)
    {
        const QString own = QStringLiteral("下拉可以刷新");
        for (const PullScreenCase &c : pullScreens()) {
            if (c.parent != parent)
                continue;
            SCOPED_TRACE(c.name);
            // The notices load older notices with it, so their header says so until pulled.
            const QString first = QString::fromLatin1(c.name) == QLatin1String("notices")
                ? QStringLiteral("下拉可以加载更多数据")
                : own;
            const QString route = QString::fromLatin1(c.route);
            const qsizetype before = proxy.requestsTo(route).size();
            ASSERT_FALSE(openRoad(c.road).isEmpty());
            platform::ViewController *screen = platform::UiTrace::topViewController();
            const OpenedList opened{pullView<platform::RefreshHeader>(screen), pullView<platform::LoadMoreFooter>(screen),
                                    nullptr};
            ASSERT_NE(opened.header, nullptr);
            // A pushed screen loads its list as it opens; a tab that holds one may load nothing.
            testsupport::waitFor([&] { return proxy.requestsTo(route).size() > before; }, 3000ms);
            ASSERT_TRUE(testsupport::waitFor([&] { return atRest(opened.header, opened.footer); }, 8000ms));
            settle();
            EXPECT_EQ(opened.header->statusText(), first);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(headerTextWhileDragged(opened.header, 60), first) << "short drag " << i;
            EXPECT_EQ(opened.header->statusText(), first);
            pulledPage(c.route, c.pageField, opened.header, opened.footer, 250);
            platform::ProgressHUD::dismiss();
            EXPECT_EQ(headerTextWhileDragged(opened.header, 60), own);
            EXPECT_EQ(opened.header->statusText(), own);
            backToTheTabs();
        }
    }

    void pullEachList(bool parent)
    {
        for (const PullScreenCase &c : pullScreens()) {
            if (c.parent != parent)
                continue;
            for (int rows : {-1, 0, 1}) {
                SCOPED_TRACE(std::string(c.name) + ", rows " + std::to_string(rows));
                const QString route = QString::fromLatin1(c.route);
                proxy.trim(route, rows);
                const qsizetype before = proxy.requestsTo(route).size();
                const QList<QPointer<platform::ViewController>> path = openRoad(c.road);
                ASSERT_FALSE(path.isEmpty());
                platform::ViewController *screen = platform::UiTrace::topViewController();
                platform::RefreshHeader *header = pullView<platform::RefreshHeader>(screen);
                ASSERT_NE(header, nullptr);
                platform::LoadMoreFooter *footer = pullView<platform::LoadMoreFooter>(screen);
                EXPECT_EQ(footer != nullptr, c.pullUp != nullptr);
                auto *list = qobject_cast<platform::ScrollView *>(header->parentWidget());
                // The list as the trimmed answers have it: a pushed screen loads it as it opens,
                // a tab that holds an older one refreshes. Whether the screen loaded is known
                // once what it sent as it opened has been answered, however long that took: a
                // refresh begun beside a load still on its way would leave a reply astray.
                testsupport::waitForRequestsToEnd();
                if (proxy.requestsTo(route).size() == before)
                    header->beginRefreshing();
                ASSERT_TRUE(testsupport::waitFor(
                    [&] { return proxy.requestsTo(route).size() > before && atRest(header, footer); }, 8000ms));
                settle();
                if (rows == 0 && !c.fixedRows) {
                    EXPECT_LT(list->contentSize().height(), list->height());
                }

                // An empty first page leaves the list with nothing to go on from: its first
                // page again, whichever way it is pulled.
                const bool empty = rows == 0 && c.firstPage && !c.fixedRows;
                EXPECT_EQ(pulledPage(c.route, c.pageField, header, footer, 250).toStdString(),
                          empty ? c.firstPage : c.pullDown);
                if (footer) {
                    EXPECT_EQ(pulledPage(c.route, c.pageField, header, footer, -250).toStdString(),
                              empty ? c.firstPage : c.pullUp);
                }
                platform::ProgressHUD::dismiss();
                backToTheTabs();
            }
        }
    }

    // Each paged list whose first load found no server, pulled down or up once the server
    // answers, asks for its first page and shows it as it shows it when it opens: the same
    // rows, standing where they stand then (the newest notice or article in view at the
    // bottom of a list that grows upwards, the top of any other).
    void pullEachListThatFoundNoServer()
    {
        proxy.trim(QString(), -1);
        for (const PullScreenCase &c : pullScreens()) {
            if (c.parent || !c.firstPage)
                continue;
            SCOPED_TRACE(c.name);
            const QString route = QString::fromLatin1(c.route);
            OpenedList opened = openList(c);
            ASSERT_NE(opened.list, nullptr);
            const int firstOffset = restingOffset(opened.list);
            const std::string firstInView = rowsInView(opened.list);
            const std::string firstRows = shownRows(opened.list);
            ASSERT_FALSE(firstRows.empty());
            backToTheTabs();

            for (qreal dy : {250.0, -250.0}) {
                SCOPED_TRACE(dy > 0 ? "pulled down" : "pulled up");
                if (dy < 0 && !opened.footer)
                    continue;
                proxy.cut(route);
                opened = openList(c);
                ASSERT_NE(opened.list, nullptr);
                if (!c.keepsRowsOnFailure) {
                    EXPECT_EQ(shownRows(opened.list), "");
                }
                proxy.cut(QString());
                const SlidesOn slides;
                EXPECT_EQ(pulledPage(c.route, c.pageField, opened.header, opened.footer, dy).toStdString(), c.firstPage);
                EXPECT_EQ(restingOffset(opened.list), firstOffset);
                EXPECT_EQ(rowsInView(opened.list), firstInView);
                EXPECT_EQ(shownRows(opened.list), firstRows);
                platform::ProgressHUD::dismiss();
                backToTheTabs();
            }
        }
    }
};

TEST_F(PullShortListRoadTest, EveryListOfATeacherIsPulledDownAndUpWhateverItsLength)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    pullEachList(false);
}

TEST_F(PullShortListRoadTest, EveryListOfAParentIsPulledWhateverItsLength)
{
    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    pullEachList(true);
}

TEST_F(PullShortListRoadTest, EveryHeaderOfATeachersListsSaysItsFirstTextUntilPulledPastItsBand)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    dragEachHeader(false);
}

TEST_F(PullShortListRoadTest, EveryPagedListWhoseFirstLoadFailedShowsItsFirstPageOnEitherPull)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    pullEachListThatFoundNoServer();
}

// The guest's home loads both channels once, as the app starts; a start that found no server
// leaves them empty until a pull, which, down or up, brings the newest page.
TEST_F(PullShortListRoadTest, AGuestsHomeThatFoundNoServerIsRefilledByAPull)
{
    const char *titles[] = {"安全资讯", "育儿经验"};
    const auto startAsAGuest = [this]() -> ClassroomViewController * {
        launch();
        passTheLaunchPopUp();
        shell = waitForShell();
        return shell ? qobject_cast<ClassroomViewController *>(shell->selectedViewController()) : nullptr;
    };
    const auto channelsOf = [](ClassroomViewController *home) {
        return std::array<ArticleListViewController *, 2>{home->safetyList(), home->parentingList()};
    };
    // The rows each channel shows after a start with the server there, and where it stands.
    std::string firstRows[2];
    std::string firstInView[2];
    int firstOffset[2] = {0, 0};
    {
        ClassroomViewController *home = startAsAGuest();
        ASSERT_NE(home, nullptr);
        const auto channels = channelsOf(home);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return channels[i]->inforTable()->numberOfRows(0) > 0 && !channels[i]->isFetching(); }, 8000ms));
            settle();
            ASSERT_TRUE(testsupport::tapButtonWhenStill(QString::fromUtf8(titles[i])));
            settle();
            firstOffset[i] = restingOffset(channels[i]->inforTable());
            firstInView[i] = rowsInView(channels[i]->inforTable());
            firstRows[i] = shownRows(channels[i]->inforTable());
            ASSERT_FALSE(firstRows[i].empty());
        }
        quit();
    }

    for (qreal dy : {250.0, -250.0}) {
        SCOPED_TRACE(dy > 0 ? "pulled down" : "pulled up");
        // Every service missing.
        proxy.cut(QStringLiteral("*"));
        ClassroomViewController *home = startAsAGuest();
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(testsupport::waitFor(
            [] { return platform::ProgressHUD::status() == QStringLiteral("获取数据失败"); }, 8000ms));
        settle();
        const auto channels = channelsOf(home);
        for (ArticleListViewController *channel : channels) {
            ASSERT_TRUE(testsupport::waitFor([&] { return !channel->isFetching(); }, 8000ms));
            EXPECT_EQ(channel->inforTable()->numberOfRows(0), 0);
        }

        // The server comes up; each channel, picked by its title, is pulled and fills.
        proxy.cut(QString());
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(titles[i]);
            ArticleListViewController *channel = channels[i];
            ASSERT_TRUE(testsupport::tapButtonWhenStill(QString::fromUtf8(titles[i])));
            settle();
            ASSERT_TRUE(channel->inforTable()->isVisibleOnScreen());
            const SlidesOn slides;
            EXPECT_EQ(pulledPage("/public/studyMethod", "pageNum", channel->refreshHeader(), channel->loadMoreFooter(), dy)
                          .toStdString(),
                      "1");
            // As the guest sees it: the newest article at the bottom, where the list rests.
            EXPECT_EQ(restingOffset(channel->inforTable()), firstOffset[i]);
            testsupport::screenshot(platform::Screen::main().display(),
                                    QStringLiteral("guest-home-refilled-%1-%2").arg(i).arg(dy > 0 ? "down" : "up"));
            EXPECT_EQ(rowsInView(channel->inforTable()), firstInView[i]);
            EXPECT_EQ(shownRows(channel->inforTable()), firstRows[i]);
        }
        quit();
    }
}

// The 消息 tab of a person just logged in whose home-page question fails (the server answers
// 500 once, or is gone) shows its rows' titles only, with no count and no "nothing here" that
// the server did not send, and says that the load failed; a pull, or the tab's next showing,
// fills the rows as a good load fills them.
TEST_F(PullShortListRoadTest, AMessagesTabWhoseFirstLoadFailedShowsNoFiguresAndIsFilledByAPullOrItsNextShowing)
{
    struct Case {
        const char *name;
        const char *login;
        const char *password;
        const char *route;
        bool serverGone;      // else it answers 500 once
        bool pulled;          // else the tab is shown again
        const char *titles;   // what the rows show with no reply
        const char *filledHas; // a text only a reply brings (the teacher's counts, a date)
    };
    const Case cases[] = {
        {"teacher, 500, pulled", "13800000001", "Sun2024go", "teachersHomePageV1", false, true,
         "安全接送 | 安全接送 | 通知公告 | 教师点评", "总共"},
        {"teacher, server gone, shown again", "13800000001", "Sun2024go", "teachersHomePageV1", true, false,
         "安全接送 | 安全接送 | 通知公告 | 教师点评", "总共"},
        {"parent, 500, shown again", "13800000002", "Moon2024go", "parentsHomePage", false, false,
         "通知公告 | 每周食谱 | 教师点评", "月"},
        {"parent, server gone, pulled", "13800000002", "Moon2024go", "parentsHomePage", true, true,
         "通知公告 | 每周食谱 | 教师点评", "月"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString route = QString::fromLatin1(c.route);
        if (c.serverGone)
            proxy.cut(route);
        else
            proxy.failNext(route, FakeReply::html("<html><body>500 Internal Server Error</body></html>", 500));
        ASSERT_NO_FATAL_FAILURE(openShellAs(QString::fromLatin1(c.login), c.password));
        const auto showTheTab = [&] {
            const qsizetype before = proxy.requestsTo(route).size();
            shell->tapTab(1);
            return testsupport::waitFor([&] { return proxy.requestsTo(route).size() > before; }, 5000ms);
        };
        ASSERT_TRUE(showTheTab());
        auto *centre = qobject_cast<MessageCentreViewController *>(shell->selectedViewController());
        ASSERT_NE(centre, nullptr);
        EXPECT_TRUE(testsupport::waitFor(
            [] { return platform::ProgressHUD::status() == MessageCentreViewController::kFailedText; }, 8000ms));
        ASSERT_TRUE(testsupport::waitFor([&] { return !centre->isFetching(); }, 8000ms));
        EXPECT_EQ(shownRows(centre->tableView()), c.titles);
        testsupport::screenshot(platform::Screen::main().display(),
                                QStringLiteral("messages-first-load-failed-%1").arg(c.route));
        settle();

        proxy.cut(QString());
        const auto showAgain = [&] {
            shell->tapTab(2);
            settle();
            EXPECT_TRUE(showTheTab());
            EXPECT_TRUE(testsupport::waitFor([&] { return !centre->isFetching(); }, 8000ms));
            settle();
        };
        if (c.pulled) {
            EXPECT_EQ(pulledPage(c.route, nullptr, centre->refreshHeader(), nullptr, 250).toStdString(), "sent");
        } else {
            showAgain();
        }
        EXPECT_TRUE(centre->hasLoaded());
        const std::string filled = shownRows(centre->tableView());
        EXPECT_NE(filled, c.titles);
        EXPECT_NE(filled.find(c.filledHas), std::string::npos) << filled;
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-filled-%1").arg(c.route));
        // The rows as the server has them: what the next good load shows as well.
        showAgain();
        EXPECT_EQ(shownRows(centre->tableView()), filled);
        quit();
    }
}

// An article list pulled down at its top while the older page comes back empty is back on
// its first page alone and comes to rest on its newest card, where it stood when it opened:
// the guest's two channels on 首页 and the teacher's 育儿经验 under 发现.
TEST_F(PullShortListRoadTest, AnArticleListWhoseOlderPageIsEmptyRestsOnItsNewestCard)
{
    const auto guestChannel = [this](bool safety) -> ArticleListViewController * {
        launch();
        passTheLaunchPopUp();
        shell = waitForShell();
        auto *home = shell ? qobject_cast<ClassroomViewController *>(shell->selectedViewController()) : nullptr;
        if (!home || !platform::TouchSimulator::tapButton(safety ? QStringLiteral("安全资讯") : QStringLiteral("育儿经验")))
            return nullptr;
        return safety ? static_cast<ArticleListViewController *>(home->safetyList()) : home->parentingList();
    };
    struct Case {
        const char *name;
        std::function<ArticleListViewController *()> open;
    };
    const Case cases[] = {
        {"guest, 首页, 安全资讯", [&] { return guestChannel(true); }},
        {"guest, 首页, 育儿经验", [&] { return guestChannel(false); }},
        {"teacher, 发现, 育儿经验", [this]() -> ArticleListViewController * {
             openShellAs(QStringLiteral("13800000001"), "Sun2024go");
             if (!shell || openRoad({"parenting articles", 2, {text("育儿经验")}}).isEmpty())
                 return nullptr;
             return qobject_cast<ArticleListViewController *>(platform::UiTrace::topViewController());
         }},
    };
    const QString route = QStringLiteral("/public/studyMethod");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        proxy.trim(QString(), -1);
        ArticleListViewController *list = c.open();
        ASSERT_NE(list, nullptr);
        platform::TableView *table = list->inforTable();
        ASSERT_TRUE(testsupport::waitFor([&] { return table->numberOfRows(0) > 0 && !list->isFetching(); }, 8000ms));
        settle();
        ASSERT_TRUE(table->isVisibleOnScreen());
        const int newestOffset = restingOffset(table);
        const std::string newestInView = rowsInView(table);
        ASSERT_GT(newestOffset, 0); // the list is longer than its view and opens at its bottom

        // The server has nothing older; a person at the top pulls down for it.
        proxy.trim(route, 0);
        const SlidesOn slides;
        EXPECT_EQ(pulledPage("/public/studyMethod", "pageNum", list->refreshHeader(), list->loadMoreFooter(), 250)
                      .toStdString(),
                  "2");
        EXPECT_EQ(list->pageNumber(), 0);
        EXPECT_EQ(restingOffset(table), newestOffset);
        EXPECT_EQ(rowsInView(table), newestInView);
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("article-list-empty-older-page-%1")
                                                                        .arg(&c - cases));
        // The next pull down asks for the same page again.
        EXPECT_EQ(pulledPage("/public/studyMethod", "pageNum", list->refreshHeader(), list->loadMoreFooter(), 250)
                      .toStdString(),
                  "2");
        platform::ProgressHUD::dismiss();
        quit();
    }
    proxy.trim(QString(), -1);
}

// 消息 → 通知公告 at its top, pulled past the band once (older notices come) and then again:
// the header's arrow and spinner stand left of its longest line at each step, whatever its
// status and its last-update line say.
TEST_F(PullShortListRoadTest, TheNoticesHeaderKeepsItsArrowLeftOfItsTextsThroughTwoPulls)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const QString route = QStringLiteral("/personcenter/getInfoDetailListV4");
    const qsizetype before = proxy.requestsTo(route).size();
    ASSERT_FALSE(openRoad({"notices from messages", 1, {text("通知公告")}}).isEmpty());
    platform::ViewController *screen = platform::UiTrace::topViewController();
    platform::RefreshHeader *header = pullView<platform::RefreshHeader>(screen);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return proxy.requestsTo(route).size() > before && atRest(header, nullptr); },
                                     8000ms));
    settle();
    auto *list = qobject_cast<platform::ScrollView *>(header->parentWidget());

    QStringList seen;
    const auto clearOfTheText = [&](const char *moment) {
        EXPECT_TRUE(testsupport::indicatorLeftOfTheText(header, &seen)) << moment;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const qsizetype sent = proxy.requestsTo(route).size();
        list->setContentOffset(list->minimumOffset());
        const QPointF start = platform::TouchSimulator::centerOf(list) - QPointF(0, 125);
        platform::TouchSimulator::press(start);
        for (int i = 1; i <= 10; ++i) {
            platform::TouchSimulator::move(start + QPointF(0, 25.0 * i), 40);
            if (i == 3)
                clearOfTheText("short of the band");
        }
        EXPECT_EQ(header->state(), platform::RefreshControl::State::Pulling);
        clearOfTheText("past the band");
        platform::TouchSimulator::release(start + QPointF(0, 250), 200);
        EXPECT_TRUE(header->isRefreshing());
        clearOfTheText("refreshing");
        ASSERT_TRUE(testsupport::waitFor([&] { return proxy.requestsTo(route).size() > sent && atRest(header, nullptr); },
                                         8000ms));
        if (round == 1) {
            EXPECT_EQ(ListTrimmingProxy::field(proxy.requestsTo(route).constLast(), QStringLiteral("pageNum")),
                      QStringLiteral("2"));
        }
        settle();
        platform::ProgressHUD::dismiss();
        clearOfTheText("at rest");
        testsupport::screenshot(header, QStringLiteral("notices-header-after-pull-%1").arg(round));
    }
    // The first idle text, then the header's own ones with the time of the last update.
    EXPECT_TRUE(seen.first().startsWith(QStringLiteral("下拉可以加载更多数据"))) << seen.first().toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("下拉可以刷新 / ") + header->lastUpdatedText()))
        << seen.join(QLatin1String(" | ")).toStdString();
}
