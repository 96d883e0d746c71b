/*
 * Declares a view that animates itself from its own timer, whose active state is also the answer
 * to isAnimating().
 */
#pragma once

#include "platform/ui/View.h"

class QTimer;

namespace platform {

// The spinning busy wheel; hidden while stopped unless told otherwise.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    enum class Style { White, WhiteLarge, Gray };
    explicit ActivityIndicator(Style style = Style::White, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void setColor(const QColor &color);

protected:
    void drawContent(QPainter &painter) override;

private:
    QTimer *m_timer;
    // The brightest spoke, wrapped to 0 through 11; stopping leaves it as it is, so a restart
    // carries on from there.
    int m_step = 0;
    bool m_hidesWhenStopped = true;
    QColor m_color;
};

} // namespace platform
