// The app's own requests against the devserver: the replies must read as the app reads them.
#include "tools/devserver/DevServer.h"

#include "app/requests/CheckAppStoreVersionRequest.h"
#include "app/requests/GetActivityInfoListRequest.h"
#include "app/requests/QXSendValidataCodeRequest.h"
#include "app/requests/QXValidatePwdRequest.h"
#include "app/requests/WQGetProvinceCodeRequest.h"
#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Config.h"
#include "support/TestSupport.h"

#include <memory>

namespace {

// Runs the app's request classes against a devserver started afresh for each test. The server's
// addresses reach the app through environment variables, so a test body only fills in a request,
// passes it to run and reads the parsed fields.
class AppRequestsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override
    {
        // The base class is set up before the server starts and torn down after it stops. If the
        // start fails, the fatal check leaves SetUp before the environment is changed.
        SandboxTest::SetUp();
        server.setLog([](const QString &) {});
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyEnvironment();
    }
    void TearDown() override
    {
        // Variables belong to the whole process and would otherwise outlive this test, leaving
        // later ones pointed at a stopped server.
        for (const QString &key : server.environment().keys())
            qunsetenv(key.toLatin1().constData());
        server.stop();
        SandboxTest::TearDown();
    }

    // Starts the request and waits for its finish (true) or failed (false) callback.
    template <typename Request>
    bool run(const std::shared_ptr<Request> &request)
    {
        // The outcome is -1 while pending, 1 when finished and 0 when failed. It is shared with
        // the callbacks because one may still fire after a timeout, when a plain local would be
        // gone.
        auto outcome = std::make_shared<int>(-1);
        request->setFinishBlock([outcome](TolvaneRequest &) { *outcome = 1; });
        request->setFailedBlock([outcome](TolvaneRequest &) { *outcome = 0; });
        request->startRun();
        // A timeout is recorded as a test failure but does not abort; the outcome is still -1
        // then, so run returns false.
        EXPECT_TRUE(testsupport::waitFor([&] { return *outcome >= 0; }));
        return *outcome == 1;
    }

    devserver::DevServer server;
};

} // namespace

TEST_F(AppRequestsTest, ProvinceQueryReadsTheAccountsProvince)
{
    auto request = WQGetProvinceCodeRequest::initRequest();
    request->loginName = QStringLiteral("13900000001");
    request->userPwd = QStringLiteral("Wind2024go");
    EXPECT_TRUE(run(request));
    EXPECT_EQ(request->provinceCode, QStringLiteral("62000000"));
}

TEST_F(AppRequestsTest, RegistrationCodeReachesTheGatewayWithTheBuildsCredentials)
{
    auto request = QXSendValidataCodeRequest::initRequest();
    request->phoneNumber = QStringLiteral("13600000002");
    EXPECT_TRUE(run(request)) << request->ResultMsg().toStdString();
    EXPECT_EQ(request->ResultCode(), 0);
    // The code the server remembers for this number must equal the one held by the request, which
    // ties both ends of the exchange together.
    EXPECT_EQ(server.lastSmsCode(QStringLiteral("13600000002")), request->validataCode);
}

TEST_F(AppRequestsTest, PasswordCheckActivitiesAndStoreVersionRead)
{
    auto check = QXValidatePwdRequest::initRequest();
    check->provinceCode = QStringLiteral("99000000");
    check->qxLoginName = QStringLiteral("13600000003");
    check->qxPassword = QStringLiteral("123456");
    EXPECT_TRUE(run(check));
    // The level is the server's verdict on this particular password, so the two values have to
    // change together.
    EXPECT_EQ(check->securityLevel, 3);

    auto activities = GetActivityInfoListRequest::initRequest();
    EXPECT_TRUE(run(activities));
    EXPECT_EQ(activities->resultArray.size(), 2);

    auto store = CheckAppStoreVersionRequest::initRequest();
    EXPECT_TRUE(run(store));
    // The request takes no input here, so the version it reads depends on the server knowing the
    // app's configured store id.
    EXPECT_EQ(store->xinVersionStr, platform::AppInfo::shortVersion());
}
