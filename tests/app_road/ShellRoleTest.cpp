/*
 * Checks the tab bar shell's role decision without launching the app: each case fills the shared
 * SettingData, calls judgeUserType() and compares the user type and current class left there.
 */
#include "RoadFixture.h"

namespace {

class ShellRoleTest : public RoadFixture {};

// The shell's role decision: a logged-in parent takes the first of the user's classes, a
// teacher the first of the login's classes; anything else changes nothing.
TEST_F(ShellRoleTest, TheRoleIdPicksTheUserTypeAndTheCurrentClass)
{
    const QVariantMap child{{QStringLiteral("classId"), QStringLiteral("c1")}};
    const QVariantMap taught{{QStringLiteral("classId"), QStringLiteral("t1")}};
    // Its id is in neither class list, so a current class left alone cannot pass for a picked one.
    const QVariantMap earlier{{QStringLiteral("classId"), QStringLiteral("old")}, {QStringLiteral("extra"), 1}};
    const struct {
        const char *name;
        // The last case repeats role id 20 with this false, so only the flag separates it from the
        // parent.
        bool loggedIn;
        QString roleId;
        UserType type;
        QVariantMap current;
    } cases[] = {
        {"parent", true, QStringLiteral("20"), UserTypeParent, child},
        {"teacher", true, QStringLiteral("10"), UserTypeTeacher, taught},
        {"other role", true, QStringLiteral("30"), UserTypeGuest, earlier},
        {"not logged in", false, QStringLiteral("20"), UserTypeGuest, earlier},
    };
    CustomTabBarController shell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingData &data = SettingData::sharedSettingData();
        data.isLogoIn = c.loggedIn;
        data.roleId = c.roleId;
        // The settings outlive each pass: without this, "other role" would start with the teacher
        // type left by the case before and fail.
        data.userType = UserTypeGuest;
        // The second class, c2, shows that a parent gets the first entry.
        data.classesArray = {child, QVariantMap{{QStringLiteral("classId"), QStringLiteral("c2")}}};
        data.loginDict = {{QStringLiteral("classes"), QVariantList{taught}}};
        data.currentClassDict = earlier;
        shell.judgeUserType();
        EXPECT_EQ(data.userType, c.type);
        EXPECT_EQ(data.currentClassDict, c.current);
    }
}

} // namespace
