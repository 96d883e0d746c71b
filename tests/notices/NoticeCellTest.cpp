/*
 * Checks the measurements of notice rows, of the chat cell and of the pop-up list of titles, with
 * the expected points written out as numbers. Each test walks a table of cases under SCOPED_TRACE,
 * so that a failure tells which case it belongs to. Notices are built as JSON by helpers and pass
 * through QXNewsInfo before their height is asked; cells and pop views are built directly, laid
 * out and then read back.
 */
#include "notices/NoticeScreenFixture.h"

#include "notices/QXMessagePopView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"

class NoticeCellTest : public NoticeScreenFixture {};

TEST_F(NoticeCellTest, RowHeightsFollowKindReceiverAndTextLength)
{
    struct Case {
        const char *name;
        QJsonObject notice;
        qreal height;
    };
    const QString threeLines(30, QChar(u'通'));   // 3 lines of 18: h = 54
    // Takes the notice by value, so each case gets its own copy with the receiver added. A
    // QJsonValue parameter admits null as well as a name, which the null receiver case needs.
    const auto to = [](QJsonObject notice, const QJsonValue &receiver) {
        notice.insert("reciverName", receiver);
        return notice;
    };
    // A receiver adds 25 to texts and voice notes but 20 to pictures. Three lines of text take
    // their own height plus 40, 54 + 40 = 94; a single line would give 18 + 40 = 58 and must still
    // come to 85. A kind sent as the string "1" has to measure like a picture, and an unknown kind
    // takes no room.
    const Case cases[] = {
        {"one-line text", text("1", "好"), 85},
        {"one-line text with receiver", to(text("1", "好"), "全体家长"), 110},
        {"three-line text", text("1", threeLines), 54 + 40},
        {"three-line text with receiver", to(text("1", threeLines), "李小宝家长"), 54 + 65},
        {"picture", picture("1"), 140},
        {"picture with receiver", to(picture("1"), "全体家长"), 160},
        {"voice", voice("1", "/voice/a.mp3", 3), 80},
        {"voice with receiver", to(voice("1", "/voice/a.mp3", 3), "全体家长"), 105},
        {"null receiver is none", to(voice("1", "/voice/a.mp3", 3), QJsonValue::Null), 80},
        {"unknown kind", QJsonObject{{"infoId", "1"}, {"fileType", 3}, {"content", "课程"}}, 0},
        {"kind as text", QJsonObject{{"infoId", "1"}, {"fileType", "1"}}, 140},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationsViewController::heightForNotice(QXNewsInfo::initWithJson(c.notice.toVariantMap())), c.height);
    }
}

TEST_F(NoticeCellTest, CellLayoutsByStyle)
{
    struct Case {
        const char *name;
        int style;
        QString text;
        QRectF bubble;
        QRectF head;
        QRectF content;    // of the text, the photo or the voice icon
        bool dotShown;
    };
    // One character needs 15 + 30 by 18 + 30, less than the expected bubble of 80 by 55, so it is
    // centred in height: (55 - 18) / 2 + 8 = 26.5. Sixty characters at 13 to a line of 195 make 5
    // lines, 90 high, in a bubble of 225 by 120. An own message is measured from the right edge of
    // 320: its bubble ends at 254, 66 short of it.
    const Case cases[] = {
        {"one character, other's", ChatViewCell::MsgStyleOtherText, QStringLiteral("好"), QRectF(66, 8, 80, 55),
         QRectF(8, 8, 50, 50), QRectF(91, (55 - 18) / 2.0 + 8, 15, 18), false},
        {"many lines, other's", ChatViewCell::MsgStyleOtherText, QString(60, QChar(u'字')), QRectF(66, 8, 195 + 30, 5 * 18 + 30),
         QRectF(8, 8, 50, 50), QRectF(91, 23, 195, 90), false},
        {"one character, own", ChatViewCell::MsgStyleOwnText, QStringLiteral("好"), QRectF(320 - 146, 8, 80, 55),
         QRectF(262, 8, 50, 50), QRectF(320 - 91 - 15, (55 - 18) / 2.0 + 8, 15, 18), false},
        {"photo, other's", ChatViewCell::MsgStyleOtherPhoto, QString(), QRectF(66, 5, 130, 115), QRectF(8, 8, 50, 50),
         QRectF(91, 13, 100, 100), false},
        {"voice, other's", ChatViewCell::MsgStyleOtherVoice, QStringLiteral("3\""), QRectF(66, 8, 120, 60),
         QRectF(8, 8, 50, 50), QRectF(106, 18, 27, 33), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatViewCell cell(platform::TableViewCell::Style::Default, NotificationsViewController::kCellIdentifier);
        cell.setFrame(QRectF(0, 0, 320, 200));
        cell.messageConent()->setText(c.text);
        // Shown before the style is set, so the cases without a dot prove that the style hides it.
        cell.voiceIsReadImage()->setHidden(false);
        cell.setMsgStyle(c.style);
        cell.layoutIfNeeded();
        // A second pass must not move anything: frames worked out from their own earlier values
        // would drift here.
        cell.layoutSubviews();
        EXPECT_EQ(cell.bubbleBg()->frame(), c.bubble);
        EXPECT_EQ(cell.userHead()->frame(), c.head);
        EXPECT_EQ(cell.headName()->frame(), QRectF(c.head.x(), c.head.bottom() + 5, 60, 20));
        const bool photo = c.style == ChatViewCell::MsgStyleOtherPhoto;
        const bool voice = c.style == ChatViewCell::MsgStyleOtherVoice;
        const platform::View *content = photo ? static_cast<platform::View *>(cell.chatImage())
                                      : voice ? static_cast<platform::View *>(cell.voiceImage())
                                              : static_cast<platform::View *>(cell.messageConent());
        EXPECT_EQ(content->frame(), c.content);
        EXPECT_EQ(cell.chatImage()->isHidden(), !photo);
        EXPECT_EQ(cell.voiceImage()->isHidden(), !voice);
        // In a voice cell the label stays visible, because it holds the length.
        EXPECT_EQ(cell.messageConent()->isHidden(), photo);
        EXPECT_EQ(!cell.voiceIsReadImage()->isHidden(), c.dotShown);
        if (voice) {
            // The dot 10 right of the bubble, the length beside it.
            EXPECT_EQ(cell.voiceIsReadImage()->frame(), QRectF(c.bubble.right() + 10, c.bubble.y() + 5, 10, 10));
            EXPECT_EQ(cell.messageConent()->frame(), QRectF(c.bubble.right() + 5, 25, 80, 20));
        }
    }
}

TEST_F(NoticeCellTest, PopViewCentresItsTitlesAndReportsTheChosenOneOnce)
{
    struct Case {
        QStringList titles;
        qreal height;
    };
    // Each title takes 40, so two of them start at (568 - 80) / 2 = 244 and a single one at 264.
    const Case cases[] = {{{QStringLiteral("删除"), QStringLiteral("复制")}, 80}, {{QStringLiteral("删除")}, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.titles.join(QLatin1Char(',')).toStdString());
        QXMessagePopView pop;
        QStringList chosen;
        pop.setSelectBlock([&](const QString &title) { chosen << title; });
        pop.initPopTable(c.titles);
        EXPECT_EQ(pop.frame(), QRectF(0, 0, 320, 568));
        EXPECT_EQ(pop.messagePopBgView()->frame(), QRectF(0, 0, 320, 568));
        EXPECT_EQ(pop.poptable()->frame(), QRectF(0, (568 - c.height) / 2, 320, c.height));
        EXPECT_FALSE(pop.poptable()->isScrollEnabled());
        pop.poptable()->layoutIfNeeded();
        ASSERT_EQ(pop.poptable()->numberOfRows(0), c.titles.size());
        EXPECT_EQ(pop.poptable()->cellForRow(platform::IndexPath{0, 0})->textLabel()->text(), c.titles.first());
        // The last row is tapped, so with two titles a block that reported the first would fail.
        // The titles are collected in a list, where a second report would show as an extra entry.
        pop.poptable()->tapAt(pop.poptable()->rectForRow(platform::IndexPath{0, int(c.titles.size()) - 1}).center());
        EXPECT_EQ(chosen, QStringList{c.titles.last()});
    }
}
