#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QString>

#include <optional>

class QTimer;

namespace platform {

class ActivityIndicator;
class Label;
class Window;

// The app's one progress HUD: a dark rounded box in the middle of the screen with a
// spinner and a status, or a tick or a cross with a text that goes away by itself. It lives
// in its own window above everything (the HUD level). A status shown with a mask blocks
// every touch until the HUD goes; without a mask, touches reach the screen beneath.
//
// A success or error text is what a person was told about what they just did, so it keeps
// its time against what a screen behind it does by itself: a list that loads on a
// notification, on appearing or after a pop shows its status with showLoadingStatus, which
// waits under the text, ends it with dismissBusy, which leaves the text alone, and tells its
// own outcome with showLoadResult, which follows the text. A status shown with
// showWithStatus (a person's new action) replaces whatever is on show.
class ProgressHUD : public View {
    Q_OBJECT
public:
    enum class MaskType { None, Clear, Black, Gradient };
    enum class Kind { Busy, Success, Error };

    static ProgressHUD &shared();

    static void show(MaskType mask = MaskType::None) { showWithStatus(QString(), mask); }
    static void showWithStatus(const QString &status, MaskType mask = MaskType::None);
    // A screen's own loading status, begun by the app rather than by a tap. With a success or
    // error text on show it waits: the text keeps its time, the status follows it if the load
    // still runs then, and its mask blocks touches meanwhile. Otherwise it shows at once.
    static void showLoadingStatus(const QString &status, MaskType mask = MaskType::None);
    static void showSuccess(const QString &text);
    static void showError(const QString &text);
    // A load's own outcome (no data, no more, failed): with a success or error text on show it
    // follows that text instead of cutting it short; otherwise it shows at once.
    static void showLoadResult(Kind kind, const QString &text);
    // Takes away everything: what is on show and a loading status waiting under it.
    static void dismiss();
    // Ends a progress status (a load that arrived, a request that was cancelled), shown or
    // waiting, never a success or error text still on show.
    static void dismissBusy();

    static bool isVisible();
    // What the HUD shows now (empty when it is gone): the head of a long text, ended in "…"
    // (TextBound), for a server's message may be of any length.
    static QString status();
    // Where the box stands on the screen, in points (empty when the HUD is gone).
    static QRectF boxFrame();
    static Kind kind();
    static MaskType maskType();
    // Whether the HUD takes the touches meant for the screens beneath it.
    static bool blocksTouches();
    // How long a success or error text stays, in milliseconds: longer texts stay longer.
    static int displayDurationMs(const QString &text);

protected:
    void drawContent(QPainter &painter) override;
    void layoutSubviews() override;

private:
    ProgressHUD();
    void present(Kind kind, const QString &whole, MaskType mask);
    void hide();
    void dropWaitingStatus();
    void setBlocksTouches(bool blocks);
    // The result text's time ran out: what waits under it comes, or the HUD goes.
    void resultEnded();
    QRectF boxRect() const;
    // Where the spinner, tick or cross sits: above the text, or in the middle without one.
    QPointF iconCentre() const;

    QPointer<Window> m_window;
    Label *m_label = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    QTimer *m_dismissTimer = nullptr;
    Kind m_kind = Kind::Busy;
    MaskType m_mask = MaskType::None;
    bool m_shown = false;
    // What a load behind brought while a result text was on show: its status (with its mask)
    // or its own outcome, shown when that text's time is over.
    struct Waiting {
        Kind kind;
        QString text;
        MaskType mask;
    };
    std::optional<Waiting> m_waiting;
    QSizeF m_boxSize;
};

} // namespace platform
