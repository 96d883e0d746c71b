#include "platform/foundation/LateLibrary.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

namespace {

QStringList lateLibraryMessages;

void lateLibraryCapture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    lateLibraryMessages << message;
}

} // namespace

TEST(LateLibraryTest, AMissingLibraryOrSymbolIsNullAndNamedInTheLog)
{
    QTemporaryDir dir;
    const struct {
        QString path;
        const char *symbol;
        const char *named;
    } cases[] = {
        {dir.filePath(QStringLiteral("libbw_not_built.so")), "brightwickModule", "libbw_not_built.so"},
        {QStringLiteral("libz.so.1"), "brightwickModule", "libz.so.1"},
    };
    for (const auto &c : cases) {
        lateLibraryMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(lateLibraryCapture);
        void *found = platform::LateLibrary::symbol(c.path, c.symbol);
        qInstallMessageHandler(previous);
        EXPECT_EQ(found, nullptr) << c.named;
        ASSERT_EQ(lateLibraryMessages.size(), 1) << c.named;
        EXPECT_TRUE(lateLibraryMessages.first().startsWith(QLatin1String(c.named) + QLatin1String(" cannot be loaded")))
            << lateLibraryMessages.first().toStdString();
    }
}
