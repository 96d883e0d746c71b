// The shared requests against the devserver: what the app sends is what its stand-in
// servers accept, and what they answer the requests read.
#include "support/SharedDevServerTest.h"

#include "core/SettingData.h"
#include "core/requests/CheckAppStoreVersionRequest.h"
#include "core/requests/GetActivityInfoListRequest.h"
#include "core/requests/QXSendValidataCodeRequest.h"
#include "core/requests/QXValidatePwdRequest.h"
#include "core/requests/UserAuthByLoginNameRequest.h"
#include "core/requests/WQGetProvinceCodeRequest.h"
#include "platform/foundation/AppInfo.h"
#include "platform/net/HttpQueue.h"
#include "tools/devserver/DevServer.h"

namespace {

// Runs a request to its end and tells whether it took the finish callback. The value starts at -1
// and becomes 1 on finish or 0 on failure; a cancelled request sets neither and so counts as not
// finished. The callbacks share ownership of the value, so one that arrives after the wait has
// ended still writes to a living object.
template <class R>
bool finishes(const std::shared_ptr<R> &request)
{
    auto result = std::make_shared<int>(-1);
    request->setFinishBlock([result](TolvaneRequest &) { *result = 1; });
    request->setFailedBlock([result](TolvaneRequest &) { *result = 0; });
    request->startRun();
    testsupport::waitFor([&] { return *result >= 0; });
    return *result == 1;
}

} // namespace

class DevServerContractTest : public testsupport::SharedDevServerTest {
protected:
    // Dereferenced when the fixture is constructed, so s_server must already be set by then.
    devserver::DevServer &server = *s_server;
};

TEST_F(DevServerContractTest, AccountProvinceByJsonAndBySoapAgree)
{
    const auto accounts = server.sampleAccounts();
    ASSERT_FALSE(accounts.isEmpty());
    const auto &account = accounts.first();

    auto soap = WQGetProvinceCodeRequest::initRequest();
    soap->loginName = account.loginName;
    soap->userPwd = account.password;
    soap->startRun();
    // There is no wait before this check: the SOAP request has to fill provinceCode before
    // startRun returns.
    ASSERT_FALSE(soap->provinceCode.isEmpty());

    auto json = UserAuthByLoginNameRequest::initRequest();
    // The JSON way needs only the login name, while the SOAP request above was given the password
    // too.
    json->loginName = account.loginName;
    ASSERT_TRUE(finishes(json));
    EXPECT_EQ(json->provideCodeStr, soap->provinceCode);
}

TEST_F(DevServerContractTest, ProvinceQueryReadsTheAccountsProvince)
{
    auto request = WQGetProvinceCodeRequest::initRequest();
    request->loginName = QStringLiteral("13900000001");
    request->userPwd = QStringLiteral("Wind2024go");
    EXPECT_TRUE(finishes(request));
    EXPECT_EQ(request->provinceCode, QStringLiteral("62000000"));
}

TEST_F(DevServerContractTest, TheGatewayDeliversTheCodeTheRequestKept)
{
    auto request = QXSendValidataCodeRequest::initRequest();
    request->phoneNumber = QStringLiteral("13912345678");
    ASSERT_TRUE(finishes(request)) << request->ResultMsg().toStdString();
    EXPECT_EQ(request->ResultCode(), 0);
    // The request keeps the code it sent, and the gateway must have noted the same one for this
    // number.
    EXPECT_EQ(server.lastSmsCode(QStringLiteral("13912345678")), request->validataCode);
}

TEST_F(DevServerContractTest, PasswordCheckGuestActivitiesAndStoreVersionAreRead)
{
    auto check = QXValidatePwdRequest::initRequest();
    check->provinceCode = QStringLiteral("99000000");
    check->qxLoginName = QStringLiteral("13600000003");
    check->qxPassword = QStringLiteral("123456");
    EXPECT_TRUE(finishes(check));
    EXPECT_EQ(check->securityLevel, 3);

    auto activities = GetActivityInfoListRequest::initRequest();
    EXPECT_TRUE(finishes(activities));
    // Two is the number of activities the devserver hands out here, so a change to its data has to
    // be matched in this line.
    EXPECT_EQ(activities->resultArray.size(), 2);
    auto store = CheckAppStoreVersionRequest::initRequest();
    ASSERT_TRUE(finishes(store));
    // Checked first, because two empty versions would also pass the comparison below.
    EXPECT_FALSE(store->xinVersionStr.isEmpty());
    EXPECT_EQ(store->xinVersionStr, platform::AppInfo::shortVersion());
}
