// Every row and view that frames a text by a measure shows all of that text, as the screens
// fill them from their servers: the teacher comments' posts and reply lines, the reply
// thread, the class feed and my moments, the album and my album, the class notices, the
// message centre's reply line, the cookbook's weeks and an article. Each shows texts that
// end in an emoji, put an emoji alone on the last line, are only emoji, mix emoji with CJK
// and Latin, or hold hard line breaks: its label shows every character with no "…" (the
// message centre's row, of one height, the lines that fit, the last ending in "…"), lies
// inside its row, draws its last line (an emoji at the end in colour) at the scales of 1
// and 2, and a reply line's names lie exactly over their grey copies.
#include "app_account/AccountScreenFixture.h"
#include "support/ReplyLineShown.h"
#include "support/ShownText.h"

#include "album/BabyPhotoViewController.h"
#include "album/MyShareViewController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentViewController.h"
#include "comments/reply/ReplyTableCell.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "core/SettingData.h"
#include "core/UniversalViewController.h"
#include "info/CookBookSearchCell.h"
#include "info/DetailInforViewController.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeShareViewController.h"
#include "moments/HappyTimeViewController.h"
#include "notices/ChatViewCell.h"
#include "notices/NotificationsViewController.h"
#include "notices/messages/MessageCentreCell.h"
#include "notices/messages/MessageCentreViewController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomLabel.h"
#include "widgets/NSStringEmoji.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// The texts as their servers store them, emoji codes and all. The lists that decode codes
// show "[f014]" as 😍; the others show it as it came.
QStringList measuredTextCases()
{
    const QString ideographs(40, QChar(0x4E00));
    QStringList texts{
        QStringLiteral("谢谢王老师！在家我们也会继续鼓励他[f014]"),
        QStringLiteral("一二三四五六七八九十一二三四五六七😀"),
        QStringLiteral("一二三四五六七八九十一二三😀"),
        QStringLiteral("[f001]").repeated(24),
        QStringLiteral("😀😍👍🏻🇨🇳👨‍👩‍👧‍👦1️⃣☀️").repeated(3),
        QStringLiteral("今天weather很好😀sunny天气☀️ok, and a longer English tail 👍"),
        QStringLiteral("line1\nline2\nline3\nline4\nline5\nline6\nline7\nline8\nline9"),
        QStringLiteral("line1\nline2😀\n\n😀\r\nline4") + QChar(QChar::LineSeparator) + QStringLiteral("末行😀"),
        // Words that fill lines wrapped by characters to their ends: wrapped by words, they need one more.
        QStringLiteral("Remember to return the signed permission slips for the autumn outing"),
    };
    // A line filled to its end, the emoji alone below, for the widths and fonts of the rows.
    for (const int n : {13, 15, 16, 17, 18, 19, 34})
        texts << ideographs.left(n) + QStringLiteral("😀");
    return texts;
}

QByteArray measuredTextJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class MeasuredTextRowsTest : public AccountScreenFixture {
protected:
    // One label that shows a text: `shown` is what of the case's text it must end with
    // (empty where the row cuts the text by its own rule), `names` a reply line's names
    // drawn over it, `holder` where in the row it must lie (the row's bounds when empty;
    // none for a row of a fixed height that a long line runs past by the row's own rule).
    struct Shown {
        QString where;
        platform::View *row;
        platform::Label *label;
        QString shown;
        QList<platform::Label *> names;
        std::optional<QRectF> holder = QRectF();
    };
    using Check = std::function<void(const Shown &)>;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        SettingData &data = testsupport::logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.userName = QStringLiteral("王老师");
        data.classesArray = {QVariantMap{{QStringLiteral("classId"), QStringLiteral("C1")},
                                         {QStringLiteral("className"), QStringLiteral("大一班")},
                                         {QStringLiteral("classRoleId"), QStringLiteral("S7")},
                                         {QStringLiteral("schoolId"), QStringLiteral("K5")}}};
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
    }

    void TearDown() override
    {
        platform::ProgressHUD::dismiss();
        AccountScreenFixture::TearDown();
    }

    // --- what the servers send
    // Writers and answered people of CJK, Latin and mixed names, emoji in one.
    static QJsonObject reply(int index, const QString &text, bool answer)
    {
        static const QStringList names{QStringLiteral("李妈妈"), QStringLiteral("王老师"), QStringLiteral("Tom"),
                                       QStringLiteral("Amy妈妈"), QStringLiteral("小宝😀")};
        return {{"id", QString::number(index)},     {"topicid", QString::number(index)}, {"userid", "10002"},
                {"topictname", names.at(index % names.size())}, {"followsname", names.at((index + 1) % names.size())},
                {"parentcontent", text},
                {"parenttype", answer ? "002" : "001"}, {"vieopath", ""},                {"videopath", ""},
                {"videotime", "0"},                 {"headpicurl", ""},                  {"parentdate", "2015-03-09 14:07"}};
    }
    // A post per text, with the text as its words and as its one reply.
    static QJsonArray posts(const QStringList &texts, const char *textKey, const char *repliesKey)
    {
        QJsonArray list;
        for (int i = 0; i < texts.size(); ++i) {
            list.append(QJsonObject{{"id", QStringLiteral("P%1").arg(i)}, {"userid", "10086"}, {"name", "王老师"},
                                    {"realname", "王老师"}, {"headpicurl", ""}, {"date", "2015-03-09"}, {"time", "10:15"},
                                    {"createtime", "2015-03-09 10:15:00"}, {"content", texts.at(i)}, {"title", texts.at(i)},
                                    {"thumbnailURLs", QJsonArray()}, {"picurls", QJsonArray()}, {"videourl", ""},
                                    {"IsClick", "1"}, {"ClickCount", "0"}, {"isclick", "0"}, {"clickcount", 0},
                                    {QString::fromLatin1(textKey), texts.at(i)},
                                    {QString::fromLatin1(repliesKey), QJsonArray{reply(i, texts.at(i), i % 2 == 1)}}});
        }
        return list;
    }
    // `body` for the first request of `path`, `later` for the next ones (a load-more at the end).
    void serveOnce(const QByteArray &method, const QByteArray &path, const FakeReply &body, const FakeReply &later)
    {
        auto served = std::make_shared<std::atomic<int>>(0);
        first.on(method, path, [served, body, later](const RecordedRequest &) { return (*served)++ == 0 ? body : later; });
    }
    static FakeReply soapList(const char *operation, const QJsonArray &msg)
    {
        return soapReply(operation, measuredTextJson({{"result", "success"}, {"msg", msg}}));
    }
    static FakeReply jsonList(const QJsonArray &lists)
    {
        return FakeReply::json(measuredTextJson({{"code", 200}, {"msg", "ok"}, {"result", QJsonObject{{"lists", lists}, {"totalpage", 1}}}}));
    }

    // --- reading what the screens show
    // Every row of `table`, scrolled into view in turn.
    static void eachRow(platform::TableView *table, const std::function<void(platform::TableViewCell *, const platform::IndexPath &)> &look)
    {
        for (int s = 0; s < table->numberOfSections(); ++s) {
            for (int r = 0; r < table->numberOfRows(s); ++r) {
                table->scrollToRow({s, r}, platform::TableView::ScrollPosition::Top, false);
                testsupport::spin();
                if (platform::TableViewCell *cell = table->cellForRow({s, r})) {
                    cell->layoutIfNeeded();
                    look(cell, {s, r});
                }
            }
        }
    }
    // A list of posts, one per text: each post's words and its reply line. `decodes` when the
    // list shows the post's emoji codes as emoji (its reply lines always do).
    template <class PostCell>
    static void lookAtPosts(const char *where, platform::TableView *table, const QStringList &texts, bool decodes, const Check &check)
    {
        eachRow(table, [&](platform::TableViewCell *cell, const platform::IndexPath &path) {
            const QString text = texts.at(path.section);
            if (auto *post = qobject_cast<PostCell *>(cell)) {
                check({QString::fromUtf8(where) + QStringLiteral(" post"), cell, post->reviewsLabel(),
                       decodes ? NSStringEmoji::decodeString(text) : text, {}});
            }
            if (auto *line = qobject_cast<TeacherCommentFootCell *>(cell)) {
                check({QString::fromUtf8(where) + QStringLiteral(" reply line"), cell, line->replyLabel(),
                       NSStringEmoji::decodeString(text), {line->firstReplyLabel(), line->secondReplyLabel(), line->thirdReplyLabel()}});
            }
        });
    }
    bool settled(const std::function<bool()> &loaded)
    {
        return testsupport::waitFor([&] { return loaded() && !first.requests().isEmpty(); });
    }

    // --- the screens, each shown with every text
    void teacherComments(const QStringList &texts, const Check &check)
    {
        serveOnce("POST", "/TeacherCommentsInterface.asmx", soapList("theComments", posts(texts, "content", "topic")),
                  soapList("theComments", {}));
        auto *screen = show(new TeacherCommentViewController);
        ASSERT_TRUE(settled([&] { return screen->listArray().size() == texts.size() && !screen->isFetching(); }));
        lookAtPosts<TeacherCommentHeadCell>("教师点评", screen->tableView(), texts, false, check);
    }

    void replyThread(const QStringList &texts, const Check &check)
    {
        QJsonArray replies;
        for (int i = 0; i < texts.size(); ++i)
            replies << reply(2 * i, texts.at(i), false) << reply(2 * i + 1, texts.at(i), true);
        const QByteArray post = measuredTextJson(
            {{"result", "success"}, {"msg", QJsonArray{QJsonObject{{"id", "P9"}, {"content", "手工课"}, {"topic", replies}}}}});
        first.on("POST", "/TeacherCommentsInterface.asmx", [post](const RecordedRequest &request) {
            const QByteArray action = request.header("SOAPAction");
            return soapReply(action.mid(action.lastIndexOf('/') + 1), post);
        });
        show(new UniversalViewController);
        auto *thread = new ReplyViewController;
        thread->messageId = QStringLiteral("P9");
        thread->replyType = ReplyViewController::ReplyTypeTeacherComment;
        nav->pushViewController(thread, false);
        ASSERT_TRUE(settled([&] { return thread->replyTable()->numberOfRows(0) == replies.size(); }));
        eachRow(thread->replyTable(), [&](platform::TableViewCell *cell, const platform::IndexPath &path) {
            if (auto *row = qobject_cast<ReplyTableCell *>(cell))
                check({QStringLiteral("回复 thread"), cell, row->replyLabel(), NSStringEmoji::decodeString(texts.at(path.row / 2)), {}});
        });
    }

    // The class feed (`own` false) or my moments.
    void moments(bool own, const QStringList &texts, const Check &check)
    {
        serveOnce("GET", own ? "/babyHappyMoment/getMyHappyMoment" : "/babyHappyMoment/getHappyMoment",
                  jsonList(posts(texts, "title", "comments")), jsonList({}));
        HappyTimeViewController *screen = own ? show(new HappyTimeShareViewController) : show(new HappyTimeViewController);
        ASSERT_TRUE(settled([&] { return screen->listArray().size() == texts.size() && !screen->isFetching(); }));
        lookAtPosts<HappyTimeCell>(own ? "我的分享" : "家园圈", screen->tableView(), texts, true, check);
    }

    // The album (`own` false) or my album.
    void album(bool own, const QStringList &texts, const Check &check)
    {
        const char *operation = own ? "myBabyAlbum" : "babyAlbum";
        serveOnce("POST", "/BabyPhotoInterface.asmx", soapList(operation, posts(texts, "title", "topic")), soapList(operation, {}));
        BabyPhotoViewController *screen = own ? show(new MyShareViewController) : show(new BabyPhotoViewController);
        ASSERT_TRUE(settled([&] { return screen->listArray().size() == texts.size() && !screen->isFetching(); }));
        lookAtPosts<TeacherCommentHeadCell>(own ? "我的相册" : "宝宝相册", screen->tableView(), texts, true, check);
    }

    void notices(const QStringList &texts, const Check &check)
    {
        QJsonArray list;
        for (int i = 0; i < texts.size(); ++i)
            list.append(QJsonObject{{"infoId", QString::number(i)}, {"fileType", 0}, {"content", texts.at(i)},
                                    {"userId", "10086"}, {"creatorName", "王老师"}});
        const QJsonArray days{QJsonObject{{"dateOfFormat", "今天"}, {"infoDetails", list}}};
        serveOnce("POST", "/personcenter/getInfoDetailListV4",
                  FakeReply::json(measuredTextJson({{"code", 200}, {"msg", "ok"}, {"result", days}})),
                  FakeReply::json(R"({"code":200,"msg":"ok","result":[]})"));
        auto *screen = show(new NotificationsViewController);
        ASSERT_TRUE(settled([&] {
            return !screen->listArray().isEmpty() && !screen->isFetching() && !screen->refreshHeader()->isRefreshing();
        }));
        eachRow(screen->tableSection(), [&](platform::TableViewCell *cell, const platform::IndexPath &path) {
            // The newest notice is the last row: the case's index is in its id.
            const int index = screen->listArray().at(path.section).InfoDetails.at(path.row).infoId.toInt();
            if (auto *notice = qobject_cast<ChatViewCell *>(cell))
                check({QStringLiteral("通知公告"), cell, notice->messageConent(), texts.at(index), {}});
        });
    }

    // The teacher's comments row shows the latest reply, cut to a dozen characters by its rule.
    void messageCentre(const QStringList &texts, const Check &check)
    {
        auto *tabs = new platform::TabBarController;
        auto *centre = new MessageCentreViewController;
        tabs->setViewControllers({centre});
        show(tabs);
        ASSERT_TRUE(testsupport::waitFor([&] { return !centre->isFetching(); }));
        platform::ProgressHUD::dismiss();
        for (int i = 0; i < texts.size(); ++i) {
            const QVariantMap topic{{"date", "2015-06-02"}, {"content", "小宝今天很棒"},
                                    {"topic", QVariantList{reply(i, texts.at(i), i % 2 == 1).toVariantMap()}}};
            centre->homePageRequstFinished({{"result", "success"}, {"msg", QVariantMap{{"teachertopic", topic}}}});
            testsupport::spin();
            centre->tableView()->scrollToRow({0, 3}, platform::TableView::ScrollPosition::Top, false);
            testsupport::spin();
            auto *row = qobject_cast<MessageCentreCellTwo *>(centre->tableView()->cellForRow({0, 3}));
            ASSERT_NE(row, nullptr);
            const Shown shown{QStringLiteral("消息 comments row"), row, row->replyLabel(), {},
                              row->colouredParts(), std::nullopt};
            // The row is as tall as it is whatever the reply: a reply of more lines than it
            // holds shows those that fit, the last ending in "…", inside the row.
            if (testsupport::showsAllOfItsText(row->replyLabel())) {
                check(shown);
                continue;
            }
            SCOPED_TRACE(texts.at(i).toStdString());
            const QStringList lines = row->replyLabel()->lineTexts();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
            const QRectF frame = row->replyLabel()->convertRectToView(row->replyLabel()->bounds(), row);
            EXPECT_TRUE(row->bounds().adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame));
            testsupport::expectNamesOverTheirGreyCopies(row, row->replyLabel(), shown.names);
        }
    }

    // The lists that show what people write under posts and in threads, each filled with `texts`.
    using Screen = std::pair<const char *, std::function<void()>>;
    QList<Screen> writtenTextLists(const QStringList &texts, const Check &check)
    {
        return {
            {"teacher comments", [this, &texts, &check] { teacherComments(texts, check); }},
            {"reply thread", [this, &texts, &check] { replyThread(texts, check); }},
            {"class feed", [this, &texts, &check] { moments(false, texts, check); }},
            {"my moments", [this, &texts, &check] { moments(true, texts, check); }},
            {"album", [this, &texts, &check] { album(false, texts, check); }},
            {"my album", [this, &texts, &check] { album(true, texts, check); }},
        };
    }
    // Opens each screen in turn, `before` first, and keeps a screenshot named `prefix` and its name.
    static void openEach(const QList<Screen> &screens, const QString &prefix, const std::function<void()> &before = {})
    {
        for (const auto &[name, open] : screens) {
            SCOPED_TRACE(name);
            if (before)
                before();
            open();
            platform::ProgressHUD::dismiss();
            platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                                  prefix + QString::fromLatin1(name).replace(' ', '-'));
        }
    }

    void cookbookWeeks(const QStringList &texts, const Check &check)
    {
        for (const QString &text : texts) {
            CookBookSearchCell cell;
            cell.setFrame(QRectF(0, 0, 320, CookBookSearchCell::rowHeight(text)));
            cell.fill(text, QStringLiteral("2015-06-01 至 2015-06-07"));
            check({QStringLiteral("食谱 week"), &cell, cell.firstLabel(), text, {}});
        }
    }

    void article(const QStringList &texts, const Check &check)
    {
        for (const QString &text : texts) {
            auto *detail = new DetailInforViewController;
            detail->setDataDict({{"title", text}, {"content", text}, {"date", "2015-06-01"}});
            show(detail);
            platform::ScrollView *page = detail->scroller();
            for (platform::Label *label : {detail->titleLabel(), detail->contentLabel()})
                check({QStringLiteral("资讯 article"), page, label, text, {}, QRectF(QPointF(), page->contentSize())});
        }
    }
};

TEST_F(MeasuredTextRowsTest, EveryMeasuredLabelShowsAllOfItsText)
{
    const QStringList texts = measuredTextCases();
    const Check check = [](const Shown &s) {
        SCOPED_TRACE((s.where + QStringLiteral(": ") + s.label->text()).toStdString());
        EXPECT_TRUE(s.label->text().endsWith(s.shown)) << "shows the case's text";
        testsupport::expectShowsAllOfItsText(s.label);
        for (platform::Label *name : s.names)
            EXPECT_TRUE(testsupport::showsAllOfItsText(name));
        const QRectF frame = s.label->convertRectToView(s.label->bounds(), s.row);
        const QRectF holder = s.holder && s.holder->isEmpty() ? s.row->bounds() : s.holder.value_or(frame);
        EXPECT_TRUE(holder.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame))
            << "inside its row: " << frame.y() << " + " << frame.height() << " of " << holder.height();
        testsupport::expectNamesOverTheirGreyCopies(s.row, s.label, s.names);
    };
    QList<Screen> screens = writtenTextLists(texts, check);
    screens += {
        {"notices", [&] { notices(texts, check); }},
        {"message centre", [&] { messageCentre(texts, check); }},
        {"cookbook weeks", [&] { cookbookWeeks(texts, check); }},
        {"article", [&] { article(texts, check); }},
    };
    openEach(screens, QStringLiteral("measured-text-"));
}

// What people write, as the servers store it: no emoji, one, 26 and 40 faces (a code each),
// codes among CJK and Latin, one long word, English sentences (one ending in an emoji) and a
// run of ideographs. The first is one short line: its gap is the row's own margin.
QStringList writtenTextCases()
{
    QString faces;
    for (int code = 1; code <= 40; ++code)
        faces += QStringLiteral("[f%1]").arg(code, 3, 10, QLatin1Char('0'));
    return {
        QStringLiteral("好的，谢谢老师"),
        QStringLiteral("好的[f001]"),
        faces.left(26 * 6),
        faces,
        QStringLiteral("今天weather很好[f014]sunny天气☀️ok, and a longer English tail [f095]"),
        QStringLiteral("LongWordTest_abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_end"),
        QStringLiteral("Remember to return the signed permission slips for the autumn outing before Friday, 明天见😀"),
        QStringLiteral("Please bring a water bottle, a sun hat and a spare shirt: the children will spend the afternoon outdoors."),
        QString(40, QChar(0x4E00)),
    };
}

// The lists that show what people write, each row sized by the text it shows: every label
// shows all of its text at words, in a frame exactly as tall as its lines, the row ends the
// same gap under the last line whatever the text (no blank band under emoji), and a reply
// line draws each name once, on its grey copy, where the grey line breaks it.
TEST_F(MeasuredTextRowsTest, RowsOfWrittenTextEndTheirOwnMarginUnderTheirLastLine)
{
    const QStringList texts = writtenTextCases();
    QHash<QString, std::pair<qreal, qreal>> margins;  // per kind of row: frame less lines, row less frame
    const Check check = [&](const Shown &s) {
        SCOPED_TRACE((s.where + QStringLiteral(": ") + s.label->text()).toStdString());
        EXPECT_TRUE(s.label->text().endsWith(s.shown)) << "shows the case's text";
        EXPECT_TRUE(testsupport::showsAllOfItsText(s.label));
        EXPECT_TRUE(testsupport::keepsWordsWhole(s.label));
        const QRectF frame = s.label->convertRectToView(s.label->bounds(), s.row);
        const std::pair<qreal, qreal> margin{frame.height() - s.label->sizeWithin(frame.width(), 0).height(),
                                             s.row->bounds().height() - frame.bottom()};
        const auto own = margins.constFind(s.where);
        if (own == margins.cend()) {
            margins.insert(s.where, margin);
        } else {
            EXPECT_EQ(margin.first, own->first) << "the frame is as tall as its lines";
            EXPECT_EQ(margin.second, own->second) << "the row ends its own margin under the text";
        }
        if (auto *line = qobject_cast<TeacherCommentFootCell *>(s.row)) {
            EXPECT_TRUE(testsupport::drawsNamesOnce(line->replyLabel(), line->nameLabels(), testsupport::replyLineNames(line)));
            testsupport::expectNamesOverTheirGreyCopies(line, line->replyLabel(), line->nameLabels());
        }
    };
    openEach(writtenTextLists(texts, check), QStringLiteral("written-text-"), [&] { margins.clear(); });
}
