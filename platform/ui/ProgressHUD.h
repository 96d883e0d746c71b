#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QString>

class QTimer;

namespace platform {

class ActivityIndicator;
class Label;
class Window;

// The app's one progress HUD: a dark rounded box in the middle of the screen with a
// spinner and a status, or a tick or a cross with a text that goes away by itself. It lives
// in its own window above everything (the HUD level). A status shown with a mask blocks
// every touch until the HUD goes; without a mask, touches reach the screen beneath.
class ProgressHUD : public View {
    Q_OBJECT
public:
    enum class MaskType { None, Clear, Black, Gradient };
    enum class Kind { Busy, Success, Error };

    static ProgressHUD &shared();

    static void show(MaskType mask = MaskType::None) { showWithStatus(QString(), mask); }
    static void showWithStatus(const QString &status, MaskType mask = MaskType::None);
    static void showSuccess(const QString &text);
    static void showError(const QString &text);
    static void dismiss();
    // Dismisses a progress status (a request that was cancelled), never a success or error
    // text still on show.
    static void dismissBusy();

    static bool isVisible();
    // What the HUD shows now (empty when it is gone).
    static QString status();
    static Kind kind();
    static MaskType maskType();
    // How long a success or error text stays, in milliseconds: longer texts stay longer.
    static int displayDurationMs(const QString &text);

protected:
    void drawContent(QPainter &painter) override;
    void layoutSubviews() override;

private:
    ProgressHUD();
    void present(Kind kind, const QString &text, MaskType mask);
    void hide();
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
    QSizeF m_boxSize;
};

} // namespace platform
