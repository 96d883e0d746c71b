/*
 * Answers three address book calls from fixed tables of sample people. Each handler picks its
 * table, contactList() turns all of it into JSON for the calling user, and contactRoutesAnswer()
 * checks the parameters, cuts out the requested page and expands the placeholders in it. Nothing
 * is stored between calls, so the same request gives the same people in the same order. The head
 * pictures named in the entries are drawn by pictures().
 */
#include "tools/devserver/ContactRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SamplePictures.h"

#include <QJsonArray>
#include <QJsonObject>

#include <httplib.h>

#include <iterator>

namespace devserver {

namespace {

// One row of a table. In the parents' rows `sex` is 1 for fathers and 2 for mothers; 0 is used
// where the row leaves it open. The strings are UTF-8 and have to be read with fromUtf8().
struct ContactSample {
    const char *name;
    int sex;
    const char *phone;
    const char *miaoshu;
};

// Sample people of our own.
const ContactSample kContactTeachers[] = {
    {"王丽", 2, "13800138001", "班主任"},       {"李红梅", 2, "138 0013 8002", "配班老师"},
    {"Gary", 1, "+86 13800138003", "英语老师"}, {"amy", 2, "+8613800138004", "美术老师"},
    {"陈晓", 2, "13800138005", "保育员"},       {"赵建国", 1, "13800138006", "园长"},
    {"孙悦", 2, "13800138007", "音乐老师"},     {"周敏", 2, "138-0013-8008", "舞蹈老师"},
    {"3D创客工坊", 0, "020 8888 6666", "兴趣班"}, {"", 0, "13800138010", "待完善"},
    {"吴晨", 1, "13800138011", "体育老师"},     {"郑佳", 2, "13800138012", "保健医生"},
};
const ContactSample kContactParents[] = {
    {"张三", 1, "13900139001", "张小米爸爸"},   {"李娜", 2, "139 0013 9002", "王乐乐妈妈"},
    {"Gary", 1, "+86 13900139003", "Tom爸爸"},  {"amy", 2, "+8613900139004", "Lily妈妈"},
    {"刘洋", 1, "13900139005", "刘一一爸爸"},   {"陈静", 2, "13900139006", "陈果果妈妈"},
    {"杨帆", 1, "13900139007", "杨朵朵爸爸"},   {"黄蕾", 2, "13900139008", "黄豆豆妈妈"},
    {"赵磊", 1, "13900139009", "赵小宝爸爸"},   {"周丹", 2, "13900139010", "周可可妈妈"},
    {"吴刚", 1, "13900139011", "吴天天爸爸"},   {"徐慧", 2, "13900139012", "徐乐乐妈妈"},
    {"孙鹏", 1, "13900139013", "孙悦悦爸爸"},   {"马丽", 2, "13900139014", "马小跳妈妈"},
    {"胡军", 1, "13900139015", "胡图图爸爸"},   {"朱琳", 2, "13900139016", "朱珠妈妈"},
    {"郭涛", 1, "13900139017", "郭嘉嘉爸爸"},   {"何敏", 2, "13900139018", "何苗妈妈"},
    {"高峰", 1, "13900139019", "高乐爸爸"},     {"林芳", 2, "13900139020", "林小溪妈妈"},
    {"罗杰", 1, "13900139021", "罗宝宝爸爸"},   {"梁静", 2, "13900139022", "梁晨晨妈妈"},
    {"宋伟", 1, "13900139023", "宋小小爸爸"},   {"谢娟", 2, "13900139024", "谢安安妈妈"},
    {"韩冰", 2, "13900139025", "韩梅梅妈妈"},   {"唐亮", 1, "13900139026", "唐果爸爸"},
    {"Olivia", 2, "+86 139 0013 9027", "Leo妈妈"}, {"1号接送人", 0, "13900139028", "张小米外婆"},
    {"", 0, "13900139029", "未填写姓名"},       {"邓超", 1, "13900139030", "邓可可爸爸"},
};
// The phones repeat those of the parents in the same positions, spelling included: the second
// child and the second parent both have "139 0013 9002". Change them in pairs to keep that match.
const ContactSample kContactStudents[] = {
    {"张小米", 2, "13900139001", "大一班"}, {"王乐乐", 1, "139 0013 9002", "大一班"},
    {"Tom", 1, "+86 13900139003", "大一班"}, {"lily", 2, "+8613900139004", "大一班"},
    {"刘一一", 2, "13900139005", "大一班"}, {"陈果果", 2, "13900139006", "大一班"},
    {"杨朵朵", 2, "13900139007", "大一班"}, {"黄豆豆", 1, "13900139008", "大一班"},
    {"赵小宝", 1, "13900139009", "大一班"}, {"周可可", 2, "13900139010", "大一班"},
    {"吴天天", 1, "13900139011", "大一班"}, {"徐乐乐", 1, "13900139012", "大一班"},
    {"2号小朋友", 0, "13900139013", "插班生"}, {"", 0, "13900139014", "未填写姓名"},
};

// Has to equal the number of initials in pictures(), which is indexed up to this count; a larger
// value would read past that array.
constexpr int kContactAvatarCount = 6;

// Ids come from the row's position, so inserting a row shifts the ids after it. For user "U5" the
// third row gets "U5-3" and "S70002", and the seventh row starts over with picture 0. The three
// lists number alike, so these ids tell contacts apart only within one list.
QJsonArray contactList(const ContactSample *samples, int count, const QString &userId)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const ContactSample &c = samples[i];
        list.append(QJsonObject{
            {QStringLiteral("name"), QString::fromUtf8(c.name)},
            {QStringLiteral("sex"), c.sex},
            {QStringLiteral("phone"), QString::fromUtf8(c.phone)},
            {QStringLiteral("headUrl"), QStringLiteral("{RESOURCE}/pictures/contact-avatar-%1.png").arg(i % kContactAvatarCount)},
            {QStringLiteral("userId"), QStringLiteral("%1-%2").arg(userId).arg(i + 1)},
            {QStringLiteral("miaoshu"), QString::fromUtf8(c.miaoshu)},
            {QStringLiteral("sUserId"), QStringLiteral("S%1").arg(70000 + i)},
        });
    }
    return list;
}

void contactRoutesAnswer(DevServer &server, const HttpCall &call, httplib::Response &res, const QJsonArray &all)
{
    bool pageOk = false, sizeOk = false;
    const int pageNum = call.arg("pageNum").toInt(&pageOk);
    const int pageSize = call.arg("pageSize").toInt(&sizeOk);
    // toInt() gives 0 and a false flag for missing or non-numeric text, so such calls are refused
    // here along with zero and negative values.
    if (!pageOk || !sizeOk || pageNum < 1 || pageSize < 1 || call.arg("userId").isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    QJsonArray page;
    // Widened before multiplying, because a large page number times a large size would overflow
    // int. With 30 parents and a size of 12, page 3 starts at index 24 and holds the last 6; a
    // page past the end is empty but still answers 200.
    const qint64 first = qint64(pageNum - 1) * pageSize;
    for (qint64 i = first; i < all.size() && i < first + pageSize; ++i)
        page.append(all.at(i));
    // Expanding only the page spares the rows that are not sent.
    Reply::envelope(res, 200, QStringLiteral("查询成功"), server.expand(QJsonValue(page)));
}

// The three handlers differ only in their table. std::size() takes the row count from the array
// itself, so adding a row needs no other change here. The list is built even without a "userId";
// the shared answer then refuses the call.
void contactRoutesTeachers(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    contactRoutesAnswer(server, call, res, contactList(kContactTeachers, int(std::size(kContactTeachers)), call.arg("userId")));
}

void contactRoutesParents(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    contactRoutesAnswer(server, call, res, contactList(kContactParents, int(std::size(kContactParents)), call.arg("userId")));
}

void contactRoutesStudents(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    contactRoutesAnswer(server, call, res, contactList(kContactStudents, int(std::size(kContactStudents)), call.arg("userId")));
}

} // namespace

// These paths are the only way to the handlers; bound() ties each one to this server.
void ContactRoutes::install(DevServer &server)
{
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/contact/getTeacherV4"), server.bound(contactRoutesTeachers));
    json.any(QStringLiteral("/contact/getParentsV4"), server.bound(contactRoutesParents));
    json.any(QStringLiteral("/contact/getStudentV4"), server.bound(contactRoutesStudents));
}

QList<QPair<QString, QByteArray>> ContactRoutes::pictures()
{
    QList<QPair<QString, QByteArray>> list;
    // The first characters of the first six teachers' names, in table order, so those teachers get
    // a matching picture. The other lists reuse the same six by position.
    const char *const initials[] = {"王", "李", "G", "a", "陈", "赵"};
    for (int i = 0; i < kContactAvatarCount; ++i)
        list.append({QStringLiteral("contact-avatar-%1").arg(i), SamplePictures::avatar(QString::fromUtf8(initials[i]), i + 1)});
    return list;
}

} // namespace devserver
