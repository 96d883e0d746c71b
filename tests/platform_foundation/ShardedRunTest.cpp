// CTest runs some suites in shards (tests/CMakeLists.txt); a test of a shard that runs one of its
// program's own tests in a child must get that test run, not the shard's share of it.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

TEST(ShardedRun, DISABLED_FirstOfTwo) {}

TEST(ShardedRun, DISABLED_ChildRun)
{
    const testsupport::ChildTestRun child = testsupport::runOwnTest(QStringLiteral("ShardedRun.DISABLED_Child"));
    EXPECT_TRUE(child.finished);
    EXPECT_TRUE(child.passedOne()) << child.output.toStdString();
}

TEST(ShardedRun, DISABLED_Child) {}

TEST(ShardedRun, AChildRunFromAShardRunsTheTestItNames)
{
    // Of the two tests the filter names, the second is the second shard's; the child it starts
    // names one test, which would be the first shard's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GTEST_TOTAL_SHARDS"), QStringLiteral("2"));
    environment.insert(QStringLiteral("GTEST_SHARD_INDEX"), QStringLiteral("1"));
    const testsupport::ChildTestRun shard =
        testsupport::runOwnTest(QStringLiteral("ShardedRun.DISABLED_FirstOfTwo:ShardedRun.DISABLED_ChildRun"), environment);
    ASSERT_TRUE(shard.finished);
    EXPECT_EQ(shard.exitCode, 0) << shard.output.toStdString();
    EXPECT_TRUE(shard.passedOne()) << shard.output.toStdString();
    EXPECT_TRUE(shard.output.contains("ShardedRun.DISABLED_ChildRun")) << shard.output.toStdString();
}
