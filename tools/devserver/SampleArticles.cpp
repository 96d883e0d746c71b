/*
 * Builds the sample articles from constant text tables, afresh on each call, with nothing read
 * from disk or cached. One template derives an article's id, date, follow-up paragraphs and
 * picture addresses from its row's position, so the order of the rows is part of the data. article
 * and pictures both go through articles, which keeps lookups and picture names in step with what
 * the lists show.
 */
#include "tools/devserver/SampleArticles.h"

#include <QDate>
#include <QJsonObject>
#include <QPair>
#include <QStringList>

#include <iterator>

namespace devserver {

namespace {

// Texts stay as UTF-8 literals so that the tables can be constexpr; they become QString when a
// list is built.
struct SampleArticleText {
    const char *title;
    const char *lead;   // the first paragraph, the article's own
};

// Newest first.
constexpr SampleArticleText kSafetyArticles[] = {
    {"冬季幼儿防滑倒安全提示", "入冬以后早晚路面容易结冰，孩子们跑跳时特别容易滑倒。请家长为孩子选择鞋底有防滑纹路的棉鞋，入园时不要让孩子在台阶上追逐。"},
    {"取暖季节谨防烫伤", "天气转冷，家里的电暖器、热水袋和暖手宝用得多了。幼儿皮肤娇嫩，长时间贴着热源也会造成低温烫伤。"},
    {"雾霾天气户外活动调整通知", "近期空气质量指数偏高，幼儿园将根据每日空气质量调整户外活动时间，空气污染较重时改为室内体能游戏。"},
    {"接送卡使用须知", "为保证每一位孩子安全离园，请家长接送时主动出示接送卡。委托他人接送的，请提前告知班级老师并登记接送人信息。"},
    {"教孩子认识常见安全标志", "安全出口、禁止触摸、当心触电……这些标志在商场、小区和幼儿园里随处可见。本周各班开展认识安全标志主题活动。"},
    {"消防疏散演练小结", "上周五上午，全园师生进行了一次消防疏散演练，从警报响起到全部撤离到操场用时两分四十秒。"},
    {"预防诺如病毒温馨提示", "冬春季是诺如病毒高发期，它传染性强，主要表现为呕吐、腹泻。勤洗手是最简单也最有效的预防办法。"},
    {"乘车安全从系好安全带开始", "不少家长开车送孩子入园，却让孩子坐在副驾驶或抱在怀里。请为孩子使用合适的儿童安全座椅。"},
    {"小心家中的小物件", "纽扣电池、磁力珠、硬币、花生米，都是幼儿容易放进嘴里的东西。请把这些物品放在孩子够不到的地方。"},
    {"秋季传染病预防知识", "秋季昼夜温差大，手足口病、疱疹性咽峡炎仍时有发生。孩子出现发热、口腔疱疹时，请及时就医并告知班级老师。"},
    {"户外活动防蚊虫叮咬", "幼儿园花草多，孩子们在户外活动时容易被蚊虫叮咬。我们已在园内定期消杀，也请家长为孩子准备长袖薄衫。"},
    {"防走失安全教育", "节假日商场、公园人多，孩子一转眼就可能走散。请和孩子约定好走散后原地等待，并让孩子记住家长的电话号码。"},
    {"幼儿园门禁管理调整", "自下周一起，幼儿园门禁系统升级，家长凭人脸识别或接送卡进入，外来人员需登记并由保安联系班级老师。"},
    {"夏季防溺水安全提示", "暑期将至，溺水是儿童意外伤害的主要原因之一。请不要让孩子单独在水边玩耍，游泳时家长必须全程陪同。"},
    {"高温天气防中暑", "气温持续走高，孩子们户外活动后要及时补充水分。午后高温时段，幼儿园户外活动改在树荫下或室内进行。"},
    {"防范电动车充电隐患", "楼道里给电动车充电容易引发火灾。请家长不要在楼道、家中为电动车充电，并教会孩子遇到火情时捂住口鼻低身撤离。"},
    {"食品安全周活动", "本周是幼儿园食品安全周，孩子们参观了厨房，了解饭菜从洗、切到烹饪的过程，并学习了饭前洗手的七个步骤。"},
    {"雷雨天气安全常识", "雷雨天气不要在大树下、电线杆旁避雨。在家时关好门窗，尽量不使用电器，让孩子远离水龙头和金属管道。"},
    {"玩具安全小检查", "玩具用久了会有零件松动、边角开裂的情况。请家长每月和孩子一起检查一次玩具，坏了的及时修理或收起来。"},
    {"春季过敏与花粉", "春暖花开，有的孩子会出现打喷嚏、眼睛痒等过敏症状。有过敏史的孩子请在入园登记表上注明，便于老师照顾。"},
    {"楼梯上下安全", "孩子们每天要上下楼梯很多次。我们教孩子靠右行走、扶好扶手、一级一级走，不推不挤不打闹。"},
    {"开学安全第一课", "新学期开始，各班都上了安全第一课：认识老师、熟悉教室和卫生间的位置，知道有困难要第一时间找老师。"},
    {"寒假居家安全提醒", "寒假期间孩子在家时间长，请家长注意用火、用电、用气安全，燃放烟花爆竹时要有大人陪同并远离易燃物。"},
};

// Also newest first, since dates are counted back from the first row. A new row on top leaves the
// ids of the others unchanged but moves their dates back one step and shifts their follow-ups and
// picture counts.
constexpr SampleArticleText kParentingArticles[] = {
    {"如何帮助孩子度过入园焦虑", "刚入园的孩子哭闹、不肯分开是很常见的。家长离开时要干脆，说好什么时候来接，并且一定按时出现。"},
    {"和孩子一起读绘本的小窍门", "读绘本不必一字一句照着念。可以先让孩子看图猜一猜发生了什么，再和孩子聊聊故事里的人物。"},
    {"培养孩子良好的睡眠习惯", "三到六岁的孩子每天需要十到十三个小时的睡眠。固定的睡前流程，比如洗澡、刷牙、讲故事，能帮孩子更快入睡。"},
    {"孩子挑食怎么办", "孩子不爱吃某种蔬菜，往往和口感、颜色有关。可以换一种做法，或者让孩子参与洗菜、摆盘，增加他对食物的兴趣。"},
    {"让孩子学会自己穿衣服", "四岁左右的孩子已经能自己穿脱简单的衣服。家长可以多给一点时间，把衣服按顺序摆好，少替孩子动手。"},
    {"面对孩子发脾气", "孩子发脾气时，先帮他说出情绪：你很生气，因为积木倒了。等孩子平静下来，再一起想办法。"},
    {"少看屏幕多玩耍", "每天看电视、平板的时间最好不超过一小时。周末多带孩子去公园、爬山，在大自然里奔跑是最好的游戏。"},
    {"二胎家庭里的老大", "弟弟妹妹出生后，老大常会觉得被冷落。每天留出一段只属于老大的时间，听他说说幼儿园里的事。"},
    {"夸孩子要夸具体", "比起说你真棒，不如说你把积木搭得这么高，一定很用心。具体的表扬能让孩子知道自己哪里做得好。"},
    {"和孩子一起做家务", "擦桌子、分袜子、给花浇水，这些小事孩子都能做。做家务能锻炼孩子的动手能力，也让他觉得自己是家里的一员。"},
    {"幼小衔接不等于提前学", "大班孩子更需要的是专注力、自理能力和与人相处的能力，而不是提前学拼音和算术。"},
};

// Paragraphs that follow the lead, chosen by the article's place so that neighbours differ.
constexpr const char *kSafetyFollowUps[] = {
    "请家长在家中和孩子一起回顾今天学到的内容，用讲故事、做游戏的方式让孩子记得更牢。",
    "如有疑问，可以在接孩子时向班级老师了解，或拨打幼儿园保健室电话咨询。",
    "孩子的安全需要家庭和幼儿园一起守护，感谢各位家长一直以来的支持与配合。",
    "我们会在晨检、午检时多留意孩子的身体状况，发现异常及时和家长联系。",
};

// This table needs at least two entries, because an article takes two neighbouring ones and would
// otherwise repeat a paragraph.
constexpr const char *kParentingFollowUps[] = {
    "每个孩子的节奏都不一样，多一点耐心，少一点比较，孩子会在自己的时间里长大。",
    "家长自己的情绪稳定，是送给孩子最好的礼物。累了的时候，也别忘了照顾好自己。",
    "欢迎家长在班级群里分享自己的做法，我们会整理好经验，分享给更多的家庭。",
};

// The ids of both sorts must not overlap, because article searches by id alone. The 23 safety rows
// use 1201 to 1223 and the 11 parenting rows 2401 to 2411.
constexpr int kSafetyBaseId = 1200;
constexpr int kParentingBaseId = 2400;

// Taking the tables by reference to array lets the compiler deduce both lengths, so adding a row
// needs no count to be updated.
template <std::size_t N, std::size_t M>
QJsonArray sampleArticleList(const SampleArticleText (&texts)[N], const char *const (&followUps)[M], int baseId,
                             const QDate &newest, int daysApart)
{
    QJsonArray list;
    for (std::size_t i = 0; i < N; ++i) {
        // Ids fall as rows get older: the first safety row is 1200 + 23 = 1223 and the last is
        // 1201.
        const int id = baseId + int(N - i);
        // The index wraps around the follow-ups: with four of them, row 3 takes numbers 3 and 0,
        // and row 4 takes 0 and 1.
        const QStringList paragraphs{QString::fromUtf8(texts[i].lead), QString::fromUtf8(followUps[i % M]),
                                     QString::fromUtf8(followUps[(i + 1) % M])};
        QJsonArray attachments;
        // Every third article has a second picture.
        const int pictureCount = i % 3 == 0 ? 2 : 1;
        // Pictures are numbered from 1 within the article, so row 0 of the safety list names
        // article-1223-1 and article-1223-2.
        for (int p = 1; p <= pictureCount; ++p)
            attachments.append(QJsonObject{
                {QStringLiteral("url"), QStringLiteral("{RESOURCE}/pictures/article-%1-%2.png").arg(id).arg(p)}});
        // The date steps back a fixed number of days per row: the last safety article lies 22 * 9
        // = 198 days before 2026-12-10, on 2026-05-26. The content is one text with a line break
        // between paragraphs.
        list.append(QJsonObject{
            {QStringLiteral("pkId"), id},
            {QStringLiteral("title"), QString::fromUtf8(texts[i].title)},
            {QStringLiteral("date"), newest.addDays(-daysApart * int(i)).toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("content"), paragraphs.join(QStringLiteral("\n"))},
            {QStringLiteral("attachments"), attachments},
        });
    }
    return list;
}

} // namespace

QJsonArray SampleArticles::articles(int sortType)
{
    // Fixed dates: the sample data reads the same on every run.
    if (sortType == kSafetySort)
        return sampleArticleList(kSafetyArticles, kSafetyFollowUps, kSafetyBaseId, QDate(2026, 12, 10), 9);
    if (sortType == kParentingSort)
        return sampleArticleList(kParentingArticles, kParentingFollowUps, kParentingBaseId, QDate(2026, 12, 8), 16);
    return {};
}

QJsonObject SampleArticles::article(const QString &pkId)
{
    for (int sort : {kSafetySort, kParentingSort}) {
        for (const QJsonValue &value : articles(sort)) {
            // Ids are compared as text, so "01201" or an empty id finds nothing although 1201
            // exists.
            if (QString::number(value.toObject().value(QStringLiteral("pkId")).toInt()) == pkId)
                return value.toObject();
        }
    }
    return {};
}

QList<QPair<QString, QString>> SampleArticles::pictures()
{
    QList<QPair<QString, QString>> names;
    for (int sort : {kSafetySort, kParentingSort}) {
        for (const QJsonValue &value : articles(sort)) {
            const QJsonObject article = value.toObject();
            for (const QJsonValue &attachment : article.value(QStringLiteral("attachments")).toArray()) {
                const QString url = attachment.toObject().value(QStringLiteral("url")).toString();
                // The name is cut from the address, so "{RESOURCE}/pictures/article-1223-2.png"
                // gives "article-1223-2". Both pictures of one article carry the same title.
                names.append({url.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0),
                              article.value(QStringLiteral("title")).toString()});
            }
        }
    }
    return names;
}

} // namespace devserver
