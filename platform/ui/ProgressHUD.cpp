/*
 * Runs one HUD view as a small state machine. The static functions act on shared(): present() puts
 * a busy status or a result on show, hide() takes it away, and a one-shot timer ends results but
 * not busy statuses. One slot, m_waiting, holds what a load brought while a result was on show; a
 * later arrival overwrites it, and resultEnded() presents it when the timer fires.
 * layoutSubviews() measures the text and sets the box size, which boxRect(), iconCentre() and
 * drawContent() then rely on.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr qreal kMinBox = 100;
constexpr qreal kMaxTextWidth = 200;
constexpr qreal kIconSize = 28;
constexpr qreal kSpinnerSize = 32;
// The text's top in the box (under the icon) and the box's padding under it.
constexpr qreal kHudTextTop = 66;
constexpr qreal kHudTextBottom = 14;

} // namespace

ProgressHUD &ProgressHUD::shared()
{
    // The QPointer turns null if the HUD is destroyed, so the next call builds a new one instead
    // of using a dangling pointer.
    static QPointer<ProgressHUD> instance;
    if (!instance)
        instance = new ProgressHUD();
    return *instance;
}

ProgressHUD::ProgressHUD()
{
    m_window = new Window();
    m_window->setWindowLevel(WindowLevel::Hud);
    m_window->setObjectName(QStringLiteral("ProgressHUDWindow"));
    // The view fills the window, so the box is centred in the window and a painted mask covers all
    // of it.
    setFrame(m_window->bounds());
    m_window->addSubview(this);

    m_label = new Label();
    m_label->setFont(Font::boldSystem(15));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setNumberOfLines(0);
    addSubview(m_label);

    m_spinner = new ActivityIndicator(ActivityIndicator::Style::White);
    m_spinner->setFrame(QRectF(0, 0, kSpinnerSize, kSpinnerSize));
    addSubview(m_spinner);

    m_dismissTimer = new QTimer(this);
    m_dismissTimer->setSingleShot(true);
    // A text stays its whole time: a coarse timer may end it up to a twentieth early.
    m_dismissTimer->setTimerType(Qt::PreciseTimer);
    connect(m_dismissTimer, &QTimer::timeout, this, [this] { resultEnded(); });
}

int ProgressHUD::displayDurationMs(const QString &text)
{
    // 10 characters give 1.1 s, raised to 1.5; 50 give 3.5 s; from 75 on the time stays at 5 s.
    const double seconds = std::clamp(0.5 + 0.06 * double(text.size()), 1.5, 5.0);
    return int(seconds * 1000);
}

void ProgressHUD::showWithStatus(const QString &status, MaskType mask)
{
    shared().present(Kind::Busy, status, mask);
}

void ProgressHUD::showLoadingStatus(const QString &status, MaskType mask)
{
    ProgressHUD &hud = shared();
    if (!hud.m_shown || hud.m_kind == Kind::Busy)
        return hud.present(Kind::Busy, status, mask);
    const QString shown = TextBound::cut(status);
    UiTrace::shared().record(QStringLiteral("hud.status.waiting"), shown);
    // m_mask is left as it is, for it belongs to the text on show: only the touch blocking follows
    // the waiting mask, and dropWaitingStatus() undoes that from m_mask.
    hud.m_waiting = Waiting{Kind::Busy, shown, mask};
    hud.setBlocksTouches(mask != MaskType::None);
}

void ProgressHUD::showLoadResult(Kind kind, const QString &text)
{
    ProgressHUD &hud = shared();
    if (!hud.m_shown || hud.m_kind == Kind::Busy)
        return hud.present(kind, text, MaskType::None);
    // The load is over: its status no longer waits, its outcome does.
    const QString shown = TextBound::cut(text);
    UiTrace::shared().record(QStringLiteral("hud.result.waiting"), shown);
    hud.m_waiting = Waiting{kind, shown, MaskType::None};
    // A replaced status may have been blocking touches under its own mask, so blocking goes back
    // to that of the text on show.
    hud.setBlocksTouches(hud.m_mask != MaskType::None);
}

void ProgressHUD::showSuccess(const QString &text)
{
    shared().present(Kind::Success, text, MaskType::None);
}

void ProgressHUD::showError(const QString &text)
{
    shared().present(Kind::Error, text, MaskType::None);
}

void ProgressHUD::dismiss()
{
    shared().hide();
}

void ProgressHUD::dismissBusy()
{
    ProgressHUD &hud = shared();
    // Something waits only under a result text, so at most one of these two steps has an effect. A
    // waiting load outcome is kept.
    hud.dropWaitingStatus();
    if (hud.m_shown && hud.m_kind == Kind::Busy)
        hud.hide();
}

bool ProgressHUD::isVisible()
{
    return shared().m_shown;
}

QString ProgressHUD::status()
{
    return shared().m_shown ? shared().m_label->text() : QString();
}

ProgressHUD::Kind ProgressHUD::kind()
{
    // hide() does not reset the kind or the mask, so after the HUD has gone both still describe
    // what was shown last.
    return shared().m_kind;
}

ProgressHUD::MaskType ProgressHUD::maskType()
{
    return shared().m_mask;
}

bool ProgressHUD::blocksTouches()
{
    // Reads the live flag rather than m_mask, so the mask of a waiting status counts too.
    return shared().m_shown && shared().userInteractionEnabled();
}

void ProgressHUD::present(Kind kind, const QString &whole, MaskType mask)
{
    // Indexed by Kind, so the names must stay in the order Busy, Success, Error.
    static const char *const kinds[] = {"hud.status", "hud.success", "hud.error"};
    const QString text = TextBound::cut(whole);
    UiTrace::shared().record(QString::fromLatin1(kinds[int(kind)]), text);
    // Whatever is shown now replaces a status waiting for the last text to go.
    m_waiting.reset();
    m_kind = kind;
    m_mask = mask;
    m_label->setText(text);
    m_label->setHidden(text.isEmpty());
    m_shown = true;
    setBlocksTouches(mask != MaskType::None);

    if (kind == Kind::Busy) {
        // A timer still running from an earlier result would otherwise take this status away.
        m_dismissTimer->stop();
        m_spinner->startAnimating();
    } else {
        m_spinner->stopAnimating();
        // Starting a running timer restarts it, so a new result gets its full time.
        m_dismissTimer->start(displayDurationMs(text));
    }
    // Must follow setText(): the box size and the icon's place depend on the new text.
    layoutSubviews();
    setAlpha(1.0);
    m_window->setVisible(true);
    m_window->raise();
    update();
}

void ProgressHUD::setBlocksTouches(bool blocks)
{
    // Without a mask the HUD's window lets touches through to the screen beneath.
    m_window->setUserInteractionEnabled(blocks);
    setUserInteractionEnabled(blocks);
}

void ProgressHUD::dropWaitingStatus()
{
    if (!m_waiting || m_waiting->kind != Kind::Busy)
        return;
    UiTrace::shared().record(QStringLiteral("hud.status.dropped"), m_waiting->text);
    m_waiting.reset();
    // The text on show takes touches again as its own mask says.
    setBlocksTouches(m_mask != MaskType::None);
}

void ProgressHUD::resultEnded()
{
    if (!m_waiting)
        return hide();
    // A copy is needed because present() resets m_waiting while it still uses the text it was
    // given by reference.
    const Waiting next = *m_waiting;
    present(next.kind, next.text, next.mask);
}

void ProgressHUD::hide()
{
    m_waiting.reset();
    m_dismissTimer->stop();
    m_spinner->stopAnimating();
    if (!m_shown)
        return;
    m_shown = false;
    // Recorded before the label is cleared, while the text can still be read.
    UiTrace::shared().record(QStringLiteral("hud.dismiss"), m_label->text());
    m_label->setText(QString());
    m_window->setVisible(false);
}

QRectF ProgressHUD::boxFrame()
{
    return shared().m_shown ? shared().boxRect() : QRectF();
}

QRectF ProgressHUD::boxRect() const
{
    QRectF box(QPointF(0, 0), m_boxSize);
    box.moveCenter(bounds().center());
    return box;
}

void ProgressHUD::layoutSubviews()
{
    // The constructor sets the frame before it creates the label and the spinner, so a layout in
    // between must find nothing to do.
    if (!m_label || !m_spinner)
        return;
    const bool hasText = !m_label->text().isEmpty();
    // However many lines the text has, the box stays on the screen: it takes the lines that
    // fit, as the label lays them out, the last one shown ending in "…".
    const qreal room = TextBound::room(bounds().height(), kHudTextTop + kHudTextBottom);
    QSizeF textSize = hasText ? m_label->sizeWithin(kMaxTextWidth, room) : QSizeF();
    textSize.setWidth(std::min(textSize.width(), kMaxTextWidth));
    // A text of 150 by 36 gives a box of 174 by 116; one of 60 by 18 would need 84 by 98 and gets
    // the minimum, 100 by 100.
    const qreal width = std::max(kMinBox, textSize.width() + 24);
    const qreal height = hasText ? std::max(kMinBox, kHudTextTop + textSize.height() + kHudTextBottom) : kMinBox;
    // Stored before boxRect() and iconCentre() are called below, since both read it.
    m_boxSize = QSizeF(std::ceil(width), std::ceil(height));
    const QRectF box = boxRect();
    m_label->setFrame(QRectF(box.left() + 12, box.top() + kHudTextTop, box.width() - 24, textSize.height()));
    m_spinner->setCenter(iconCentre());
}

QPointF ProgressHUD::iconCentre() const
{
    const QRectF box = boxRect();
    // Centred 36 under the top, the 32-point spinner spans 20 to 52 and stays clear of the text at
    // 66.
    return QPointF(box.center().x(), m_label->text().isEmpty() ? box.center().y() : box.top() + 36);
}

void ProgressHUD::drawContent(QPainter &painter)
{
    if (!m_shown)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_mask) {
    case MaskType::Black:
        painter.fillRect(bounds(), QColor(0, 0, 0, 128));
        break;
    case MaskType::Gradient: {
        // The radius is half the longer side: on a 400 by 800 view the dark reaches full strength
        // at the middle of the top and bottom edges, and about half of it at the sides.
        QRadialGradient gradient(bounds().center(), std::max(width(), height()) / 2.0);
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 166));
        painter.fillRect(bounds(), gradient);
        break;
    }
    // Neither paints anything; they differ in that Clear blocks touches.
    case MaskType::Clear:
    case MaskType::None:
        break;
    }
    const QRectF box = boxRect();
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    painter.fillPath(path, QColor(30, 30, 30, 235));

    // The spinner of a busy status is a subview; the tick and the cross are drawn here.
    if (m_kind == Kind::Busy)
        return;
    const QPointF iconCentre = this->iconCentre();
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal r = kIconSize / 2;
    painter.drawEllipse(iconCentre, r, r);
    if (m_kind == Kind::Success) {
        QPainterPath tick;
        tick.moveTo(iconCentre + QPointF(-7, 0));
        tick.lineTo(iconCentre + QPointF(-2, 6));
        tick.lineTo(iconCentre + QPointF(8, -6));
        painter.drawPath(tick);
    } else {
        painter.drawLine(iconCentre + QPointF(-6, -6), iconCentre + QPointF(6, 6));
        painter.drawLine(iconCentre + QPointF(6, -6), iconCentre + QPointF(-6, 6));
    }
}

} // namespace platform
