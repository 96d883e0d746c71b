#pragma once

// For app-level suites only (they link devserver_lib and the app code).
#include "support/TestSupport.h"

#include "core/SettingData.h"
#include "platform/net/HttpQueue.h"
#include "tools/devserver/DevServer.h"

#include <memory>

namespace testsupport {

// One devserver for a whole suite (starting it takes seconds), pointed at by
// BRIGHTWICK_URL_* for each test and forgotten again after it.
class SharedDevServerTest : public SandboxTest {
protected:
    static inline std::unique_ptr<devserver::DevServer> s_server;

    static void SetUpTestSuite()
    {
        s_server = std::make_unique<devserver::DevServer>();
        s_server->setLog([](const QString &) {});
        if (!s_server->start())
            FAIL() << s_server->errorString().toStdString();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(s_server && s_server->isRunning());
        s_server->applyEnvironment();
        SettingData::sharedSettingData().reloadFromFile();
    }

    void TearDown() override
    {
        platform::HttpQueue::shared().cancelAll();
        for (const QString &name : devserver::DevServer::serviceNames())
            qunsetenv(("BRIGHTWICK_URL_" + name.toUtf8()).constData());
        SandboxTest::TearDown();
    }
};

} // namespace testsupport
