/*
 * Drives the login request against two fake servers and checks what is sent and to which host,
 * what a successful answer writes to the shared settings, and that a refused one leaves the
 * earlier login there. The fixture plants that earlier login, and makeRequest wires both callbacks
 * to the counter in ends. startAndWait returns once a callback has run, so a test that logs in
 * more than once has to reset ends in between. With two roles the request waits on an alert
 * instead, which the tests find among the application's widgets.
 */
#include "app_account/AccountScreenFixture.h"

#include "app/QMVLoginRequest.h"
#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/BQTableAlert.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include "support/StillTap.h"

using namespace platform;
using testsupport::FakeReply;

namespace {

// Values are derived from the id so that a test can tell which class a stored value came from: c1
// gives classRoleId s-c1 and account1 1380000c1.
QVariantMap classEntry(const QString &id, const QString &name)
{
    return {{"classId", id},          {"className", name},       {"classRoleId", "s-" + id},
            {"name", "宝宝" + id},    {"schoolName", "星星幼儿园"}, {"version", "1"},
            {"schoolId", "sch1"},     {"account1", "1380000" + id}, {"account2", ""}};
}

// Role 3 is a teacher and 4 a parent, and the user id carries the number, as in u3. A
// systemUserRole of 2 is the self-registered user, who may come without classes.
QVariantMap role(int roleId, const QVariantList &classes, int systemUserRole = 1)
{
    return {{"userId", QStringLiteral("u%1").arg(roleId)},
            {"userName", roleId == 3 ? "王老师" : "李家长"},
            {"roleId", roleId},
            {"headUrl", "http://h/head.png"},
            {"provinceCode", "11000000"},
            {"systemUserRole", systemUserRole},
            {"classes", classes}};
}

// The code is the answer's own, inside the JSON, and not an HTTP status. The tests accept
// securityLevel 1 and 3 and expect 4 to be refused.
FakeReply reply(int code, const QVariantList &roles, int securityLevel = 1, const QString &msg = "登录成功")
{
    const QVariantMap body{{"code", code},
                           {"msg", msg},
                           {"result", QVariantMap{{"securityLevel", securityLevel}, {"roles", roles}}}};
    return FakeReply::json(QJsonDocument(QJsonObject::fromVariantMap(body)).toJson());
}

const QVariantList kTwoClasses = {classEntry("c1", "大一班"), classEntry("c2", "大二班")};

class LoginRequestTest : public AccountScreenFixture {
protected:
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        SettingData &data = SettingData::sharedSettingData();
        // A fixed id gives the deviceNumber that is sent a known value to be compared with.
        data.deviceidString = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        // What an earlier login left; a refused login must not touch it.
        data.userId = QStringLiteral("old$11000000");
        data.provinceCode = QStringLiteral("11000000");
        // One class and a parent differ from the usual reply of a teacher with two classes, so an
        // unwanted write shows up in expectStoreUntouched.
        data.classesArray = {classEntry("old", "旧班")};
        data.userType = UserTypeParent;
    }

    std::shared_ptr<QMVLoginRequest> makeRequest(const QString &province = QStringLiteral("11000000"))
    {
        auto request = QMVLoginRequest::initRequest();
        request->setQxLoginName(QStringLiteral("13800000001"));
        // The ampersand, the space and the Chinese characters would spoil the query if they were
        // not percent-encoded.
        request->setQxPassword(QStringLiteral("pa&ss 密码"));
        request->setProvinceCode(province);
        request->setFinishBlock([this](TolvaneRequest &) { ++ends.finished; });
        request->setFailedBlock([this](TolvaneRequest &) { ++ends.failed; });
        return request;
    }

    // The wait ends on either callback. A count left from an earlier run would satisfy it at once,
    // before the new request has its answer.
    void startAndWait(const std::shared_ptr<QMVLoginRequest> &request)
    {
        request->startRun();
        ASSERT_TRUE(testsupport::waitFor([this] { return ends.ends() > 0; }));
    }

    // The province is left out because the refusal test sets it anew for each case and compares it
    // itself.
    void expectStoreUntouched() const
    {
        const SettingData &data = SettingData::sharedSettingData();
        EXPECT_EQ(data.userId, QStringLiteral("old$11000000"));
        EXPECT_EQ(data.classesArray.size(), 1);
        EXPECT_EQ(data.userType, UserTypeParent);
    }

    // Null means that no alert exists, which the tests also use to see that none came up or that
    // it has gone.
    static BQTableAlert *roleAlert()
    {
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *alert = qobject_cast<BQTableAlert *>(w))
                return alert;
        }
        return nullptr;
    }

    // The role alert once it is in place and takes touches.
    static BQTableAlert *settledRoleAlert()
    {
        // The alert is looked up afresh on each try, since it need not exist yet when the wait
        // begins.
        if (!testsupport::waitFor([] { return roleAlert() && roleAlert()->alertBg()
                                              && roleAlert()->alertBg()->userInteractionEnabled(); }))
            return nullptr;
        return roleAlert();
    }

    static QStringList rowTexts(BQTableAlert *alert)
    {
        QStringList texts;
        for (int row = 0; row < alert->table()->numberOfRows(0); ++row) {
            TableViewCell *cell = alert->table()->cellForRow(IndexPath::forRow(row, 0));
            texts << static_cast<Label *>(cell->viewWithTag(BQTableAlert::kLabelTag))->text();
        }
        return texts;
    }

    Outcome ends;
};

TEST_F(LoginRequestTest, SendsTheAccountAndDeviceFactsToTheFirstHost)
{
    first.onAny(reply(200, {role(3, kTwoClasses)}));
    startAndWait(makeRequest());
    ASSERT_EQ(first.requestCount(), 1);
    EXPECT_EQ(second.requestCount(), 0);
    const auto sent = first.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/publicV4/loginV4");
    // A list of pairs and not a map, so the order of the query items is checked along with their
    // values.
    const QList<QPair<QString, QString>> expected = {
        {"loginName", "13800000001"},
        {"password", "pa&ss 密码"},
        {"appVersion", CommonKit::fullVersion()},
        {"isEncrypt", "1"},
        {"remark", CommonKit::carrierCode().value_or(QString())},
        {"deviceNumber", "0123456789ABCDEF0123456789ABCDEF"},
        {"deviceType", "ios"},
        {"provinceCode", "11000000"},
    };
    EXPECT_EQ(sent.queryItems, expected);
}

TEST_F(LoginRequestTest, OnlyTheSecondProvinceGoesToTheSecondHost)
{
    first.onAny(reply(200, {role(3, kTwoClasses)}));
    second.onAny(reply(200, {role(3, kTwoClasses)}));
    // An empty code and one that merely begins with 62000000 both go to the first host, so the
    // match has to be on the whole code.
    for (const QString &province : {QStringLiteral("62000000"), QString(), QStringLiteral("620000001")}) {
        first.clearRequests();
        second.clearRequests();
        ends = {};
        startAndWait(makeRequest(province));
        const bool toSecond = province == QStringLiteral("62000000");
        EXPECT_EQ(second.requestCount(), toSecond ? 1 : 0) << province.toStdString();
        EXPECT_EQ(first.requestCount(), toSecond ? 0 : 1) << province.toStdString();
    }
}

TEST_F(LoginRequestTest, ATeacherRoleFillsTheStore)
{
    first.onAny(reply(200, {role(3, kTwoClasses)}));
    startAndWait(makeRequest());
    ASSERT_EQ(ends.finished, 1);
    const SettingData &data = SettingData::sharedSettingData();
    EXPECT_EQ(data.userType, UserTypeTeacher);
    EXPECT_EQ(data.oldType, QStringLiteral("10"));
    EXPECT_EQ(data.roleId, QStringLiteral("3"));
    // The stored id joins the role's id and province with a dollar sign, while createrId keeps the
    // bare u3.
    EXPECT_EQ(data.userId, QStringLiteral("u3$11000000"));
    EXPECT_EQ(data.createrId, QStringLiteral("u3"));
    EXPECT_EQ(data.userName, QStringLiteral("王老师"));
    EXPECT_EQ(data.avatarUrl, QStringLiteral("http://h/head.png"));
    EXPECT_EQ(data.loginName, QStringLiteral("13800000001"));
    EXPECT_EQ(data.provinceCode, QStringLiteral("11000000"));
    EXPECT_FALSE(data.isDoubleType);
    ASSERT_EQ(data.classesArray.size(), 2);
    EXPECT_EQ(data.classesArray.at(1).toMap(), classEntry("c2", "大二班"));
    // The first class in the reply becomes the current one, and the activity data is built from
    // it: account1 serves as both account and phone, and classRoleId as the student id.
    EXPECT_EQ(data.currentClassDict, classEntry("c1", "大一班"));
    const QVariantMap expectedActivity = {
        {"userAccount", "1380000c1"},  {"userPhone", "1380000c1"},     {"userId", "u3"},
        {"userName", "王老师"},        {"userProvinceCode", "11000000"}, {"userRoleId", "3"},
        {"userHeadUrl", "http://h/head.png"}, {"userClassId", "c1"},   {"userClassName", "大一班"},
        {"userStudentId", "s-c1"},     {"userSchoolId", "sch1"},       {"userSchoolName", "星星幼儿园"},
    };
    EXPECT_EQ(data.activityDict, expectedActivity);
}

TEST_F(LoginRequestTest, ASelfRegisteredUserStandsInForItsOwnClass)
{
    first.onAny(reply(200, {role(4, {}, 2)}));
    startAndWait(makeRequest());
    ASSERT_EQ(ends.finished, 1);
    const SettingData &data = SettingData::sharedSettingData();
    // The stored province turns into 99000000, yet userId keeps the 11000000 the role came with.
    // Role 4 would be a parent, but system role 2 makes this user a teacher, and the one class is
    // made from the user's own id and name.
    EXPECT_EQ(data.provinceCode, QStringLiteral("99000000"));
    EXPECT_EQ(data.userType, UserTypeTeacher);
    EXPECT_EQ(data.userId, QStringLiteral("u4$11000000"));
    ASSERT_EQ(data.classesArray.size(), 1);
    EXPECT_EQ(data.currentClassDict.value("classId"), QStringLiteral("u4"));
    EXPECT_EQ(data.currentClassDict.value("className"), QStringLiteral("李家长"));
    EXPECT_EQ(data.activityDict.value("userSchoolName"), QString());
    EXPECT_EQ(data.activityDict.value("userStudentId"), QStringLiteral("u4"));
}

// Every refusal: the failed callback, the reason, the text a caller shows, and the previous
// login left as it was.
TEST_F(LoginRequestTest, RefusalsLeaveThePreviousLoginInTheStore)
{
    const QByteArray noResult = R"({"code":200,"msg":"ok"})";
    // errorType tells the refusals apart: 2 for the server's refusal or a missing result, 3 for a
    // teacher without a class, 4 for code 215 after a second-host login, 5 for no usable role, 6
    // for a weak password. An answer that cannot be read leaves it at 0, with no code and no
    // message.
    struct Case {
        const char *name;
        FakeReply answer;
        QString storedProvince;
        int errorType;
        qint64 code;
        QString message;
    } cases[] = {
        {"server refusal", reply(500, {}, 1, "密码错误"), "11000000", 2, 500, "密码错误"},
        {"200 without result", FakeReply::json(noResult), "11000000", 2, 200, "ok"},
        {"215 after a second-host login", reply(215, {role(3, kTwoClasses)}), "62000000", 4, 215, "登录成功"},
        {"weak password", reply(200, {role(3, kTwoClasses)}, 4), "11000000", 6, 200,
         "您的密码过于简单，请修改密码后再登录"},
        {"no role", reply(200, {}), "11000000", 5, 200, "没有可登录的用户角色"},
        {"teacher without class", reply(200, {role(3, {})}), "11000000", 3, 200,
         "您的账号暂未分配班级，请联系幼儿园"},
        {"not JSON", FakeReply::text("<html>"), "11000000", 0, 0, ""},
        {"dropped", FakeReply::dropped(), "11000000", 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.clearScripts();
        first.onAny(c.answer);
        // The 215 case turns on this stored province and not on the request's own, which is
        // 11000000 in all cases. The next test has the same code accepted with 11000000 in the
        // store.
        SettingData::sharedSettingData().provinceCode = c.storedProvince;
        ends = {};
        auto request = makeRequest();
        startAndWait(request);
        EXPECT_EQ(ends.failed, 1);
        EXPECT_EQ(ends.finished, 0);
        EXPECT_EQ(request->errorType(), c.errorType);
        EXPECT_EQ(request->ResultCode(), c.code);
        EXPECT_EQ(request->ResultMsg(), c.message);
        expectStoreUntouched();
        EXPECT_EQ(SettingData::sharedSettingData().provinceCode, c.storedProvince);
    }
}

TEST_F(LoginRequestTest, AcceptsCode215AndSecurityLevel3)
{
    // Level 3 passes where the table above has level 4 refused, so the limit lies between them.
    first.onAny(reply(215, {role(3, kTwoClasses)}, 3));
    auto request = makeRequest();
    startAndWait(request);
    EXPECT_EQ(ends.finished, 1);
    EXPECT_EQ(request->ResultCode(), 215);
    EXPECT_EQ(SettingData::sharedSettingData().userId, QStringLiteral("u3$11000000"));
}

TEST_F(LoginRequestTest, AWeakPasswordKeepsTheFirstRolesSystemRole)
{
    // The roles differ in systemUserRole, 2 and then 1, so the value read back shows which of them
    // supplied it.
    first.onAny(reply(200, {role(3, kTwoClasses, 2), role(4, kTwoClasses)}, 5));
    auto request = makeRequest();
    startAndWait(request);
    EXPECT_EQ(request->systemUserRole(), 2);
    EXPECT_EQ(request->securityLevel(), 5);
}

TEST_F(LoginRequestTest, ARoleSwitchTakesTheWantedRoleWithoutAsking)
{
    first.onAny(reply(200, {role(4, kTwoClasses), role(3, kTwoClasses)}));
    SettingData::sharedSettingData().isFromMainBWKVC = true;
    // The refused switch has to come first: it expects the old user id, which the accepted ones
    // overwrite. Role 5 is not in the reply and ends in error 5, while 3 and 4 pick the second and
    // the first role.
    struct Case {
        int changeType;
        bool accepted;
        QString userId;
    } cases[] = {{5, false, "old$11000000"}, {3, true, "u3$11000000"}, {4, true, "u4$11000000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changeType);
        UserDefaults::standard().setValue(QStringLiteral("changeType"), QString::number(c.changeType));
        ends = {};
        auto request = makeRequest();
        startAndWait(request);
        EXPECT_EQ(ends.finished, c.accepted ? 1 : 0);
        EXPECT_EQ(request->errorType(), c.accepted ? 0 : 5);
        EXPECT_EQ(SettingData::sharedSettingData().userId, c.userId);
        EXPECT_EQ(roleAlert(), nullptr);
        if (c.accepted) {
            EXPECT_TRUE(SettingData::sharedSettingData().isDoubleType);
        }
    }
    // The flag lives in the shared settings object, which outlasts this test.
    SettingData::sharedSettingData().isFromMainBWKVC = false;
}

TEST_F(LoginRequestTest, TwoRolesAskTheUserWhichToUse)
{
    first.onAny(reply(200, {role(3, kTwoClasses), role(4, {classEntry("k1", "小一班")})}));
    auto request = makeRequest();
    request->startRun();
    // Once the test drops its own pointer, the weak one shows whether something else keeps the
    // request alive.
    std::weak_ptr<QMVLoginRequest> alive = request;
    request.reset();
    BQTableAlert *alert = settledRoleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("选择用户角色"));
    EXPECT_EQ(alert->cancelButton()->title(), QStringLiteral("取消"));
    ASSERT_TRUE(testsupport::waitFor([&] { return alert->table()->numberOfRows(0) == 2; }));
    EXPECT_EQ(rowTexts(alert), (QStringList{"教师", "家长"}));
    EXPECT_EQ(ends.ends(), 0);
    expectStoreUntouched();
    // The alert alone keeps the request going.
    EXPECT_FALSE(alive.expired());

    // Row 1 is the parent, role 4 with class k1. Picking it and not the first row shows that the
    // store follows the tap and not the reply's order.
    TableViewCell *parentRow = alert->table()->cellForRow(IndexPath::forRow(1, 0));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return parentRow->viewWithTag(BQTableAlert::kLabelTag); }));
    ASSERT_TRUE(testsupport::waitFor([this] { return ends.ends() > 0; }));
    EXPECT_EQ(ends.finished, 1);
    const SettingData &data = SettingData::sharedSettingData();
    EXPECT_EQ(data.userId, QStringLiteral("u4$11000000"));
    EXPECT_EQ(data.userType, UserTypeParent);
    EXPECT_EQ(data.oldType, QStringLiteral("20"));
    EXPECT_EQ(data.currentClassDict.value("classId"), QStringLiteral("k1"));
    EXPECT_TRUE(data.isDoubleType);
    EXPECT_TRUE(testsupport::waitFor([] { return roleAlert() == nullptr; }));
    // With the choice made and the alert gone, nothing may hold the request any longer.
    EXPECT_TRUE(testsupport::waitFor([&] { return alive.expired(); }));
}

TEST_F(LoginRequestTest, CancellingTheRoleChoiceFailsWithoutAMessage)
{
    first.onAny(reply(200, {role(3, kTwoClasses), role(4, kTwoClasses)}));
    auto request = makeRequest();
    request->startRun();
    BQTableAlert *alert = settledRoleAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return alert->cancelButton(); }));
    ASSERT_TRUE(testsupport::waitFor([this] { return ends.ends() > 0; }));
    EXPECT_EQ(ends.failed, 1);
    // Cancelling counts as a failure, but its own type and the empty message let a caller tell it
    // from an error worth showing.
    EXPECT_EQ(request->errorType(), 7);
    EXPECT_TRUE(request->ResultMsg().isEmpty());
    expectStoreUntouched();
}

} // namespace
