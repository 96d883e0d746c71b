/*
 * Builds and arranges the parts that reply rows are put together from: a tappable clip view, and
 * name labels laid over a line of text. makeVoiceView() lays its view out once, and
 * layoutVoiceView() can be run again whenever the view is refilled. placeNames() works on labels
 * the caller hands in and grows the caller's list of extra ones, which is meant to be passed again
 * on the next call.
 */
#include "comments/reply/ReplyCellParts.h"

#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QPointer>

QColor ReplyCellParts::nameColor()
{
    return platform::Color::rgb(70, 163, 16);
}

CustomVoiceView *ReplyCellParts::makeVoiceView(std::function<void(const platform::IndexPath &)> tapped)
{
    auto *view = new CustomVoiceView(QRectF());
    view->setBackgroundColor(Qt::transparent);
    layoutVoiceView(view);
    // The tap handler holds the view weakly, so it does nothing once the view is gone. The index
    // path is read at the tap, not here, so a reused view reports its present row.
    QPointer<CustomVoiceView> guarded(view);
    auto *tap = new platform::TapGestureRecognizer([guarded, tapped = std::move(tapped)](platform::GestureRecognizer *) {
        if (guarded && tapped)
            tapped(guarded->indexPath());
    });
    tap->setNumberOfTapsRequired(1);
    view->addGestureRecognizer(tap);
    return view;
}

void ReplyCellParts::layoutVoiceView(CustomVoiceView *view)
{
    view->backImage()->setFrame(QRectF(0, 0, 50, 18));
    view->backImage()->setImage(platform::Image::named(QStringLiteral("voice_button_green.png")));
    view->timeLabel()->setFrame(QRectF(7, 0, 30, 18));
    view->timeLabel()->setTextColor(Qt::white);
    view->playImage()->setFrame(QRectF(34, 2, 14, 14));
    view->playImage()->setImage(platform::Image::named(QStringLiteral("voice_play_white.png")));
}

void ReplyCellParts::placeNames(const QList<ReplyNamePiece> &pieces, platform::Label *const (&names)[3],
                                QList<platform::Label *> &tails, const std::function<platform::Label *()> &makeTail,
                                const QPointF &origin)
{
    bool shown[] = {false, false, false};
    qsizetype used = 0;
    // `name` indexes both arrays, so it must be 0, 1 or 2. For pieces named 0, 0, 1, 2, 2 the
    // second 0 takes tails[0] and the second 2 takes tails[1].
    for (const ReplyNamePiece &piece : pieces) {
        platform::Label *label = names[piece.name];
        if (shown[piece.name]) {
            if (used == tails.size())
                tails.append(makeTail());
            label = tails.at(used++);
            // Copied on each use, since a reused tail may last have carried another name.
            label->setTextColor(names[piece.name]->textColor());
        }
        shown[piece.name] = true;
        label->setText(piece.text);
        label->setFrame(piece.frame.translated(origin));
    }
    for (qsizetype i = used; i < tails.size(); ++i) {
        tails.at(i)->setText(QString());
        tails.at(i)->setFrame(QRectF());
    }
}
