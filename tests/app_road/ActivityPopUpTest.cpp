/*
 * Checks the activity pop-up view on its own: the address it makes from an activity's URL and
 * Params, the pages, buttons and dots it lays out, and the closures its buttons call. The helper
 * activity() builds the map the view reads, and logIn() fills the shared settings from which the
 * address takes its values. Those settings are one object for the whole process, so they are
 * reloaded around each test and again for each address case. No picture has to arrive, as the
 * checks read only frames, counts and calls.
 */
#include "support/TestSupport.h"

#include "core/SettingData.h"
#include "info/QMVWinterActivityPopView.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

class ActivityPopUpTest : public testsupport::SandboxTest {
protected:
    SettingData &data = SettingData::sharedSettingData();

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The reload follows the base set-up and, in TearDown, precedes the base tear-down, so
        // both run while the sandbox is in place.
        data.reloadFromFile();
    }
    void TearDown() override
    {
        data.reloadFromFile();
        SandboxTest::TearDown();
    }

    // The id holds a dollar sign and the name a space and an ampersand, so a value joined without
    // escaping would show. userPhone is present but null, which is not the same as an unknown
    // name: it still yields "userPhone=".
    void logIn()
    {
        data.userId = QStringLiteral("501$11000000");
        data.isLogoIn = true;
        data.activityDict = {{QStringLiteral("userId"), QStringLiteral("501$11000000")},
                             {QStringLiteral("userName"), QStringLiteral("王 老师&")},
                             {QStringLiteral("userPhone"), QVariant()}};
    }

    // A null or empty button picture makes a page without an entry button; the default gives it
    // one.
    static QVariantMap activity(const QVariant &url, const QVariant &params, const QVariant &button = QStringLiteral("http://x/b.png"))
    {
        return {{QStringLiteral("PictureUrl"), QStringLiteral("http://x/p.png")}, {QStringLiteral("URL"), url},
                {QStringLiteral("Params"), params}, {QStringLiteral("BtnPicUrl"), button}};
    }
};

TEST_F(ActivityPopUpTest, TheAddressCarriesTheAskedUserParametersOnlyForALoggedInUser)
{
    // The name's UTF-8 bytes, percent-encoded. The space must be %20, and the ampersand %26, or it
    // would begin a new parameter.
    const QString encodedName = QStringLiteral("%E7%8E%8B%20%E8%80%81%E5%B8%88%26");
    // Params lists names separated by semicolons, and their order is kept. The first one joins
    // with a question mark, or with an ampersand when the address already has a query, and goes in
    // before a fragment, since what follows the # is not part of the query.
    const struct {
        const char *name;
        bool loggedIn;
        QString url;
        QVariant params;
        QString expected;
    } cases[] = {
        {"guest: as it stands", false, QStringLiteral("http://a/x"), QStringLiteral("userId;userName"), QStringLiteral("http://a/x")},
        {"two names", true, QStringLiteral("http://a/x"), QStringLiteral("userId;userName"),
         QStringLiteral("http://a/x?userId=501%2411000000&userName=") + encodedName},
        {"empty params", true, QStringLiteral("http://a/x"), QStringLiteral(""), QStringLiteral("http://a/x")},
        {"unknown names only", true, QStringLiteral("http://a/x"), QStringLiteral("password;token"), QStringLiteral("http://a/x")},
        {"a value that is missing", true, QStringLiteral("http://a/x"), QStringLiteral("userPhone"), QStringLiteral("http://a/x?userPhone=")},
        {"an address with a query", true, QStringLiteral("http://a/x?from=app"), QStringLiteral("userId"),
         QStringLiteral("http://a/x?from=app&userId=501%2411000000")},
        {"an address with a fragment", true, QStringLiteral("http://a/x#top"), QStringLiteral("userId"),
         QStringLiteral("http://a/x?userId=501%2411000000#top")},
        {"params as a number", true, QStringLiteral("http://a/x"), 7, QStringLiteral("http://a/x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the login of the case before, so a guest case stays a guest wherever it stands in
        // the table.
        data.reloadFromFile();
        if (c.loggedIn)
            logIn();
        EXPECT_EQ(QMVWinterActivityPopView::activityAddress(activity(c.url, c.params)), c.expected);
    }
}

TEST_F(ActivityPopUpTest, PagesButtonsAndDotsFollowTheActivities)
{
    QMVWinterActivityPopView pop;
    pop.initPopImageV({activity(QStringLiteral("http://a/1"), QString()),
                       activity(QStringLiteral("http://a/2"), QString(), QVariant()),
                       activity(QStringLiteral("http://a/3"), QString(), QString())});
    const QSizeF screen = platform::Device::screenSize();
    EXPECT_EQ(pop.frame(), QRectF(QPointF(0, 0), screen));
    EXPECT_EQ(pop.backgroundColor(), QColor(231, 231, 231));
    EXPECT_EQ(pop.scrollView()->contentSize().width(), screen.width() * 3);
    EXPECT_TRUE(pop.scrollView()->isPagingEnabled());
    EXPECT_EQ(pop.pageControl()->numberOfPages(), 3);
    EXPECT_FALSE(pop.pageControl()->isEnabled());
    // Only a page with a button picture can open its address.
    ASSERT_NE(pop.entryButton(0), nullptr);
    EXPECT_EQ(pop.entryButton(0)->frame(), QRectF(0, 0, 80, 40));
    EXPECT_EQ(pop.entryButton(1), nullptr);
    EXPECT_EQ(pop.entryButton(2), nullptr);

    pop.scrollView()->setContentOffset(QPointF(screen.width() * 2, 0));
    // Setting the offset is no swipe, so its end is reported by hand. Two screen widths across is
    // the third page, index 2.
    pop.scrollViewDidEndDecelerating();
    EXPECT_EQ(pop.pageControl()->currentPage(), 2);
}

TEST_F(ActivityPopUpTest, ButtonsCallTheirClosuresAndDoNothingWithoutThem)
{
    QMVWinterActivityPopView pop;
    pop.initPopImageV({activity(QStringLiteral("http://a/1"), QString())});
    // Not set yet: a tap does nothing.
    pop.entryButton(0)->sendActions(platform::Control::Event::TouchUpInside);
    pop.closeButton()->sendActions(platform::Control::Event::TouchUpInside);

    QStringList opened;
    int closed = 0;
    pop.setButtonSelectBlock([&opened](const QString &url) { opened << url; });
    pop.setCloseButtonBlock([&closed] { ++closed; });
    pop.entryButton(0)->sendActions(platform::Control::Event::TouchUpInside);
    pop.closeButton()->sendActions(platform::Control::Event::TouchUpInside);
    // Each closure ran once though each button was tapped twice: the taps made before the closures
    // were set are dropped, not delivered late.
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://a/1")});
    EXPECT_EQ(closed, 1);
    // The pop-up does not close itself.
    EXPECT_FALSE(pop.hidden());
}
