#include "ShellWalkFixture.h"

#include "support/HugeMessages.h"
#include "support/StillTap.h"

#include "app/QXRegisterViewController.h"
#include "notices/NotificationsViewController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "tools/devserver/NoticeStore.h"
#include "widgets/UICountDownButton.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace std::chrono_literals;
using platform::ProgressHUD;
using platform::TouchSimulator;
using testsupport::FakeReply;

// A server that answers with a message of some 800 KB, as a hostile or broken one may: the
// screen shows a bounded head of it, goes on answering taps and keeps its memory. The roads
// run against the devserver; the login's and the registration's answer comes from the
// fixture's fake server, which their host is pointed at once the form is up.
class HugeServerMessageRoadTest : public ShellWalkFixture {
protected:
    // A screen that sends a form and shows the server's refusal in the HUD.
    struct FormScreen {
        const char *name;
        // Brings the screen up with its form filled in.
        std::function<void()> open;
        QByteArray path;  // of the request whose answer is the message
        const char *send; // the button that sends the form
        // A box of the form: a tap into it brings the keyboard up.
        std::function<platform::TextField *()> box;
    };

    QPointer<LoginViewController> login;
    QPointer<QXRegisterViewController> registration;

    static bool keyboardDown()
    {
        return testsupport::waitFor([] {
            return platform::Keyboard::shared().firstResponder() == nullptr && platform::Animation::runningCount() == 0;
        });
    }

    // With the keyboard down each time, a tap into each box and the keyboard's text.
    static void fillIn(const QList<QPair<platform::TextField *, QString>> &boxes)
    {
        for (const auto &[box, text] : boxes) {
            box->window()->endEditing();
            ASSERT_TRUE(keyboardDown());
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
            ASSERT_TRUE(testsupport::waitFor([box] { return platform::Keyboard::shared().firstResponder() == box; }));
            testsupport::typeText(box, text);
            ASSERT_EQ(box->text(), text);
        }
    }

    // 我的 → 立即登录, the teacher's number and a password.
    void openTheLogin()
    {
        login = openTheLoginAsAGuest();
        ASSERT_NE(login, nullptr);
        fillIn({{login->username, QStringLiteral("13800000001")}, {login->password, QStringLiteral("Sun2024go")}});
    }

    // 注册账号 on the login screen, a new number, 获取验证码, the passwords and the code from the SMS.
    void openTheRegistration()
    {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QStringLiteral("注册账号")); }));
        ASSERT_TRUE(testsupport::waitFor([this] {
            return (registration = qobject_cast<QXRegisterViewController *>(platform::UiTrace::topViewController()));
        }));
        settle();
        const QString phone = QStringLiteral("13800000009");
        fillIn({{registration->tfRegisterName, phone}});
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return registration->btnGetVerificationCode; }));
        ASSERT_TRUE(testsupport::waitFor([] { return ProgressHUD::status() == QStringLiteral("亲，短信验证码已经发送了哦"); }));
        const QString password = QStringLiteral("Qz7#road9");
        fillIn({{registration->tfRegisterPassWord, password},
                {registration->tfRegisterSurePassWord, password},
                {registration->tfVerificationCode, dev.lastSmsCode(phone)}});
    }

    static FakeReply refusal(const QString &message)
    {
        return FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), 500}, {QStringLiteral("msg"), message}})
                                   .toJson(QJsonDocument::Compact));
    }

    static int errorsShown() { return int(platform::UiTrace::shared().entries(QStringLiteral("hud.error")).size()); }
};

// 我的 → 立即登录 → 13800000001 → 登 录, then 注册账号 → 注册, each answered with every huge
// message in turn.
TEST_F(HugeServerMessageRoadTest, TheLoginAndTheRegistrationShowAHeadOfTheMessageAndGoOn)
{
    const FormScreen screens[] = {
        {"login", [this] { openTheLogin(); }, "/publicV4/loginV4", "登 录", [this] { return login->username; }},
        {"registration", [this] { openTheRegistration(); }, "/public/registerV4", "注册",
         [this] { return registration->tfRegisterName; }},
    };
    // Clear of the status bar above and of the screen's foot below.
    const QRectF onScreen = platform::Screen::main().bounds().adjusted(0, 20, 0, -20);
    for (const FormScreen &screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.open();
        ASSERT_FALSE(HasFatalFailure());
        for (const char *host : {"BRIGHTWICK_URL_JSON", "BRIGHTWICK_URL_JSON2"})
            qputenv(host, server.baseUrl().toUtf8());
        for (const testsupport::HugeMessage &m : testsupport::hugeMessages()) {
            SCOPED_TRACE(m.name);
            server.on("GET", screen.path, refusal(m.text));
            const int errorsBefore = errorsShown();
            const qint64 before = testsupport::residentBytes();
            ASSERT_TRUE(testsupport::waitFor([&] { return TouchSimulator::tapButton(QString::fromUtf8(screen.send)); }));
            ASSERT_TRUE(testsupport::waitFor([&] { return errorsShown() > errorsBefore; }, 20000ms));
            testsupport::expectBoundedHead(ProgressHUD::status(), m.text);
            EXPECT_TRUE(onScreen.contains(ProgressHUD::boxFrame()));

            platform::TextField *box = screen.box();
            box->window()->endEditing();
            ASSERT_TRUE(keyboardDown());
            testsupport::expectAnsweredInTime(testsupport::cpuMsUntilATapIsAnswered(
                [box] { TouchSimulator::tap(box); }, [box] { return platform::Keyboard::shared().firstResponder() == box; }));
            EXPECT_LT(testsupport::residentBytes() - before, testsupport::kMessageGrowthBytes);
        }
    }
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-huge-message"));
}

// Another teacher's notice of some 800 KB in the class's list: 班级通知 brings the list with it
// from the loopback server, and the list's back button answers at once.
TEST_F(HugeServerMessageRoadTest, ANoticeListWithAHugeNoticeGoesOn)
{
    // Generous, as for every liveness bound here: the main thread's processor time for a page
    // from a loopback server, which the devserver's own thread answers.
    constexpr qint64 kListLoadCpuMs = 5000;
    // How long a case waits for a screen that does not answer, before it goes on to the next.
    constexpr auto kPatience = 300000ms;
    ASSERT_NO_FATAL_FAILURE(openShellAs(QStringLiteral("13800000001"), "Sun2024go"));
    const QString classId = SettingData::sharedSettingData().currentClassDict.value(QStringLiteral("classId")).toString();
    const auto author = dev.store().account(QStringLiteral("13800000003"));
    ASSERT_TRUE(author && !author->roles.isEmpty());
    const QString authorId = author->roles.first().userId;
    const ShellRoad hub{"class hub", 2, {text("Pindrel")}};
    for (const testsupport::HugeMessage &m : testsupport::hugeMessages()) {
        SCOPED_TRACE(m.name);
        const QString id = dev.notices().publish(
            classId, QDate::currentDate(),
            QJsonObject{{QStringLiteral("userId"), authorId},
                        {QStringLiteral("creatorName"), author->userName},
                        {QStringLiteral("creatorPhotoUrl"), author->headUrl},
                        {QStringLiteral("fileType"), 0},
                        {QStringLiteral("time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {QStringLiteral("appType"), 2},
                        {QStringLiteral("content"), m.text},
                        {QStringLiteral("duration"), 0}});
        const qint64 before = testsupport::residentBytes();
        ASSERT_FALSE(openRoad(hub).isEmpty());
        QPointer<NotificationsViewController> list;
        const auto showsTheNotice = [&list, id] {
            list = qobject_cast<NotificationsViewController *>(platform::UiTrace::topViewController());
            if (!list || list->isFetching())
                return false;
            for (const QXEveryDayRecord &day : list->listArray()) {
                for (const auto &notice : day.InfoDetails) {
                    if (notice.infoId == id)
                        return true;
                }
            }
            return false;
        };
        const qint64 openedCpuMs = testsupport::cpuMsUntilATapIsAnswered(
            [] { TouchSimulator::tap(shownText(QStringLiteral("班级通知"))); }, showsTheNotice, kPatience);
        ASSERT_GE(openedCpuMs, 0) << "the list did not come";
        EXPECT_LT(openedCpuMs, testsupport::cpuBound(kListLoadCpuMs));
        testsupport::expectAnsweredInTime(
            testsupport::cpuMsUntilATapIsAnswered([] { tapBack(); }, [&list] { return !list || front() != list; }, kPatience));
        EXPECT_LT(testsupport::residentBytes() - before, testsupport::kMessageGrowthBytes);
        backToTheTabs();
        dev.notices().remove(classId, authorId, id);
    }
}
