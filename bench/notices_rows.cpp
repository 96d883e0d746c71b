// The class notices' rows: BM_NoticeHeights measures the row height of every notice of a
// loaded list, BM_NoticeCellSetup fills and lays out one bubble cell per notice. Each runs
// for 10 and for 1,000 notices; the time per notice (items_per_second) should stay flat.
#include "notices/ChatViewCell.h"
#include "notices/NotificationsViewController.h"
#include "notices/QXNewsInfo.h"
#include "platform/ui/ImageView.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QVariantMap>

namespace {

// A mix like a class's notices: texts of one to several lines, pictures and voice clips.
QList<QXNewsInfo> benchNotices(int count)
{
    static const QStringList texts = {QStringLiteral("好"), QStringLiteral("明天上午九点开展春季亲子运动会，请家长准时到园。"),
                                      QStringLiteral("天气转凉，请给孩子添加衣物。\n早晨入园时请检查孩子口袋，不要带小玩具。\n谢谢配合！")};
    QList<QXNewsInfo> notices;
    for (int i = 0; i < count; ++i) {
        QVariantMap json{{QStringLiteral("infoId"), QString::number(i)}, {QStringLiteral("fileType"), i % 4 == 3 ? i % 3 : 0},
                         {QStringLiteral("content"), texts.at(i % texts.size())}, {QStringLiteral("duration"), 5}};
        if (i % 5 == 0)
            json.insert(QStringLiteral("reciverName"), QStringLiteral("全体家长"));
        notices.append(QXNewsInfo::initWithJson(json));
    }
    return notices;
}

void BM_NoticeHeights(benchmark::State &state)
{
    const QList<QXNewsInfo> notices = benchNotices(int(state.range(0)));
    for (auto _ : state) {
        qreal total = 0;
        for (const QXNewsInfo &notice : notices)
            total += NotificationsViewController::heightForNotice(notice);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * notices.size());
}
BENCHMARK(BM_NoticeHeights)->Arg(10)->Arg(1000);

void BM_NoticeCellSetup(benchmark::State &state)
{
    const QList<QXNewsInfo> notices = benchNotices(int(state.range(0)));
    ChatViewCell cell(platform::TableViewCell::Style::Default, NotificationsViewController::kCellIdentifier);
    cell.setFrame(QRectF(0, 0, 320, 120));
    for (auto _ : state) {
        for (const QXNewsInfo &notice : notices) {
            const bool voice = notice.fileType == QXNewsInfo::FileTypeVoice;
            cell.setMsgStyle(voice ? ChatViewCell::MsgStyleOtherVoice
                                   : notice.fileType == QXNewsInfo::FileTypePicture ? ChatViewCell::MsgStyleOtherPhoto
                                                                                   : ChatViewCell::MsgStyleOtherText);
            cell.messageConent()->setText(voice ? QString::number(notice.duration) + QLatin1Char('"') : notice.content);
            cell.layoutSubviews();
            benchmark::DoNotOptimize(cell.bubbleBg()->frame());
        }
    }
    state.SetItemsProcessed(state.iterations() * notices.size());
}
BENCHMARK(BM_NoticeCellSetup)->Arg(10)->Arg(1000);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
