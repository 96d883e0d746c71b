#include "moments/HappyTimeRowLayout.h"

#include "app/foundation/HXJModel.h"
#include "moments/HappyMomentRecord.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/NSStringEmoji.h"

#include <cmath>

namespace {

using Wrap = platform::TextMeasure::Wrap;

QSizeF happyTimeRowMeasure(const QString &text, Wrap wrap)
{
    return platform::TextMeasure::size(text, platform::Font::system(14),
                                       QSizeF(HappyTimeRowLayout::kTextWidth, HappyTimeRowLayout::kTextHeightLimit), wrap);
}

QString happyTimeRowText(const QVariantMap &map, const char *key)
{
    return HXJModel::toStringWithJsonValue(map.value(QString::fromLatin1(key)));
}

bool happyTimeRowIsAnswer(const QVariantMap &reply)
{
    return happyTimeRowText(reply, "parenttype") != QLatin1String("001");
}

// Where the praise line hangs: the first picture of the last picture row, else the text.
QRectF happyTimeRowAnchor(const HappyTimeRowLayout::Post &layout, qsizetype pictures)
{
    if (pictures <= 0)
        return layout.reviews;
    if (pictures <= 2)
        return layout.pictures.at(0);
    if (pictures <= 4)
        return layout.pictures.at(2);
    return layout.pictures.at(4);
}

} // namespace

QString HappyTimeRowLayout::shortName(const QString &name)
{
    if (name.size() <= 6)
        return name;
    return QStringLiteral("%1..%2").arg(name.left(4), name.right(2));
}

HappyTimeRowLayout::Post HappyTimeRowLayout::post(const QVariantMap &post, int section)
{
    Post layout;
    layout.topLine = section == 0 ? QRectF() : QRectF(0, 0, 320, 2);
    const QString title = HappyMomentRecord::title(post);
    const QSizeF textSize = happyTimeRowMeasure(title, Wrap::Character);
    layout.reviews = QRectF(kNameX, 35 + 25 + 5, textSize.width(), textSize.height());
    layout.reviewsText = NSStringEmoji::decodeString(title);

    const qsizetype count = HappyMomentRecord::pics(post).size();
    const qreal top = layout.reviews.bottom() + 5;
    for (int k = 0; k < 6; ++k)
        layout.pictures.append(QRectF());
    if (count == 1) {
        layout.pictures[0] = QRectF(kNameX, top, 210, 160);
        if (HappyMomentRecord::isVideoPost(post)) {
            layout.playMarkShown = true;
            layout.playMark = QRectF(kNameX + 75, top + 50, 60, 60);
        }
    } else if (count > 1) {
        for (int k = 0; k < qMin<qsizetype>(count, 6); ++k)
            layout.pictures[k] = QRectF(kNameX + 105 * (k % 2), top + 105 * (k / 2), 100, 100);
    }

    const QRectF anchor = happyTimeRowAnchor(layout, count);
    layout.releaseTime = QRectF(anchor.x(), anchor.bottom() + 5, 60, 0);
    const qint64 clicks = HappyMomentRecord::clickCount(post);
    if (clicks != 0 || !HappyMomentRecord::comments(post).isEmpty()) {
        layout.praiseLineShown = true;
        layout.foot = QRectF(anchor.x() - 4, anchor.bottom(), 250, 15);
        layout.praiseIcon = QRectF(layout.foot.x(), layout.foot.bottom(), 15, 15);
        layout.praiseLabel = QRectF(layout.foot.x() + 15, layout.foot.bottom(), 250, 15);
        layout.praiseText = QStringLiteral(" %1 个人赞!").arg(clicks);
    }
    return layout;
}

HappyTimeRowLayout::Reply HappyTimeRowLayout::reply(const QVariantMap &reply)
{
    Reply layout;
    const QString writer = shortName(happyTimeRowText(reply, "topictname"));
    const QString other = shortName(happyTimeRowText(reply, "followsname"));
    const bool voice = !happyTimeRowText(reply, "videopath").isEmpty();
    layout.content = voice ? QStringLiteral(":")
                           : NSStringEmoji::decodeString(QStringLiteral(":") + happyTimeRowText(reply, "parentcontent"));
    if (happyTimeRowIsAnswer(reply)) {
        layout.first = writer;
        layout.second = QStringLiteral("回复");
        layout.third = other;
    } else {
        layout.first = other;
    }
    const QSizeF lineSize = happyTimeRowMeasure(layout.first + layout.second + layout.third + layout.content, Wrap::Word);
    layout.line = QRectF(kNameX, 0, lineSize.width(), lineSize.height() + 5);
    qreal x = layout.line.x();
    QRectF *labels[] = {&layout.firstLabel, &layout.secondLabel, &layout.thirdLabel};
    const QString texts[] = {layout.first, layout.second, layout.third};
    for (int i = 0; i < 3; ++i) {
        const QSizeF size = happyTimeRowMeasure(texts[i], Wrap::Word);
        *labels[i] = QRectF(x, layout.line.y(), size.width(), size.height() + 5);
        x = labels[i]->right();
    }
    if (voice) {
        layout.voiceShown = true;
        layout.voiceTime = happyTimeRowText(reply, "videotime") + QLatin1Char('"');
        layout.voice = lineSize.width() > 195
            ? QRectF(layout.line.x(), layout.line.bottom(), 55, 20)
            : QRectF(layout.thirdLabel.right() + 10, layout.thirdLabel.y() + 3, 55, 20);
    }
    return layout;
}

qreal HappyTimeRowLayout::postRowHeight(const QVariantMap &post)
{
    const qreal text = happyTimeRowMeasure(HappyMomentRecord::title(post), Wrap::Word).height();
    const qsizetype count = HappyMomentRecord::pics(post).size();
    qreal extra = 85;
    if (count == 1)
        extra = 250;
    else if (count == 2)
        extra = 190;
    else if (count == 3 || count == 4)
        extra = 295;
    else if (count >= 5)
        extra = 400;
    const qreal height = std::floor(text + extra);
    const bool praiseLine = !HappyMomentRecord::comments(post).isEmpty() || HappyMomentRecord::hasClickCount(post);
    return praiseLine ? height + 10 : height - 3;
}

qreal HappyTimeRowLayout::replyRowHeight(const QVariantMap &reply, int row, int replyCount)
{
    const QString writer = shortName(happyTimeRowText(reply, "topictname"));
    const QString other = shortName(happyTimeRowText(reply, "followsname"));
    const QString content = QStringLiteral("：") + happyTimeRowText(reply, "parentcontent");
    const QString line = happyTimeRowIsAnswer(reply) ? writer + QStringLiteral("回复") + other + content : other + content;
    const QSizeF size = happyTimeRowMeasure(line, Wrap::Word);
    if (size.width() > 195 && !happyTimeRowText(reply, "videopath").isEmpty())
        return size.height() + 25;
    return size.height() + (row == replyCount ? 15 : 5);
}

QList<qreal> HappyTimeRowLayout::sectionHeights(const QVariantMap &post)
{
    QList<qreal> heights{postRowHeight(post)};
    const QVariantList comments = HappyMomentRecord::comments(post);
    for (int i = 0; i < comments.size(); ++i)
        heights.append(replyRowHeight(comments.at(i).toMap(), i + 1, int(comments.size())));
    heights.append(kActionRowHeight);
    return heights;
}
