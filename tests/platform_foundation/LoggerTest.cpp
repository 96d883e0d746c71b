#include "platform/foundation/Config.h"
#include "platform/foundation/Logger.h"
#include "support/TestSupport.h"

using platform::Logger;

TEST(LoggerTest, ScrubsCredentialsFromEveryLine)
{
    const QString smsPassword = platform::Config::key(platform::Key::SmsAppPwd);
    const struct {
        QString message;
        QString expected;
    } cases[] = {
        {QStringLiteral("GET http://user:pa55@host:8080/x"), QStringLiteral("GET http://***@host:8080/x")},
        {QStringLiteral("POST /login?account=138&password=secret1&x=1"), QStringLiteral("POST /login?account=138&password=***&x=1")},
        {QStringLiteral("{\"AppPWD\":\"abcdef\",\"PhoneNum\":\"138\"}"), QStringLiteral("{\"AppPWD\":\"***\",\"PhoneNum\":\"138\"}")},
        {QStringLiteral("devToken=00ff11 ok"), QStringLiteral("devToken=*** ok")},
        {QStringLiteral("gateway key ") + smsPassword, QStringLiteral("gateway key ***")},
        {QStringLiteral("班级通知 loaded 3 items"), QStringLiteral("班级通知 loaded 3 items")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Logger::redact(c.message), c.expected) << c.message.toStdString();
}

TEST(LoggerTest, InstalledHandlerWritesScrubbedLinesAndStaysTheOnlyOne)
{
    QStringList lines;
    Logger::setSink([&](const QString &line) { lines << line; });
    const QtMessageHandler before = qInstallMessageHandler(nullptr);
    Logger::install();
    const QtMessageHandler installed = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(installed);
    Logger::install();
    qWarning("login to http://u:p@h/ failed");
    EXPECT_EQ(qInstallMessageHandler(before), installed) << "a second install changes nothing";
    Logger::setSink({});

    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" warning login to http://***@h/ failed"))) << lines[0].toStdString();
}
