// The class notices' rows: BM_NoticeHeights measures the row height of every notice of a
// loaded list, BM_NoticeCellSetup fills and lays out one bubble cell per notice. Each runs
// for 10 and for 1,000 notices; the time per notice (items_per_second) should stay flat.
// BM_NoticeCellFrames also draws each filled cell on a 2x screen. All run on texts with emoji
// (emoji=1) and on their twins with a Chinese character for each emoji (emoji=0).
#include "notices/ChatViewCell.h"
#include "notices/NotificationsViewController.h"
#include "notices/QXNewsInfo.h"
#include "platform/ui/ImageView.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QVariantMap>

namespace {

// A mix like a class's notices: texts of one to several lines, pictures and voice clips.
QList<QXNewsInfo> benchNotices(int count, bool emoji)
{
    const auto mark = [emoji](const char *picture) { return emoji ? QString::fromUtf8(picture) : QStringLiteral("好"); };
    const QStringList texts = {mark("👍"), QStringLiteral("明天上午九点开展春季亲子运动会%1，请家长准时到园。").arg(mark("😀")),
                               QStringLiteral("天气转凉%1，请给孩子添加衣物。\n早晨入园时请检查孩子口袋，不要带小玩具。\n谢谢配合！%2")
                                   .arg(mark("🍂"), mark("🙏"))};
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
    const QList<QXNewsInfo> notices = benchNotices(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        qreal total = 0;
        for (const QXNewsInfo &notice : notices)
            total += NotificationsViewController::heightForNotice(notice);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * notices.size());
}
BENCHMARK(BM_NoticeHeights)->ArgNames({"notices", "emoji"})->ArgsProduct({{10, 1000}, {1, 0}});

void benchFillNoticeCell(ChatViewCell &cell, const QXNewsInfo &notice)
{
    const bool voice = notice.fileType == QXNewsInfo::FileTypeVoice;
    cell.setMsgStyle(voice ? ChatViewCell::MsgStyleOtherVoice
                           : notice.fileType == QXNewsInfo::FileTypePicture ? ChatViewCell::MsgStyleOtherPhoto
                                                                           : ChatViewCell::MsgStyleOtherText);
    cell.messageConent()->setText(voice ? QString::number(notice.duration) + QLatin1Char('"') : notice.content);
    cell.layoutSubviews();
}

void BM_NoticeCellSetup(benchmark::State &state)
{
    const QList<QXNewsInfo> notices = benchNotices(int(state.range(0)), state.range(1) != 0);
    ChatViewCell cell(platform::TableViewCell::Style::Default, NotificationsViewController::kCellIdentifier);
    cell.setFrame(QRectF(0, 0, 320, 120));
    for (auto _ : state) {
        for (const QXNewsInfo &notice : notices) {
            benchFillNoticeCell(cell, notice);
            benchmark::DoNotOptimize(cell.bubbleBg()->frame());
        }
    }
    state.SetItemsProcessed(state.iterations() * notices.size());
}
BENCHMARK(BM_NoticeCellSetup)->ArgNames({"notices", "emoji"})->ArgsProduct({{10, 1000}, {1, 0}});

// A row as a list shows it while it glides: refilled from its notice, then drawn.
void BM_NoticeCellFrames(benchmark::State &state)
{
    const QList<QXNewsInfo> notices = benchNotices(30, state.range(0) != 0);
    ChatViewCell cell(platform::TableViewCell::Style::Default, NotificationsViewController::kCellIdentifier);
    cell.setFrame(QRectF(0, 0, 320, 120));
    QImage frame(640, 240, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    qsizetype next = 0;
    for (auto _ : state) {
        benchFillNoticeCell(cell, notices.at(next++ % notices.size()));
        QPainter painter(&frame);
        cell.render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoticeCellFrames)->ArgName("emoji")->Arg(1)->Arg(0);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
