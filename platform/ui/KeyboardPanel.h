#pragma once

#include "platform/ui/View.h"

namespace platform {

// Draws the keyboard: grey panel with rows of keys and a return key that says `returnTitle`.
class KeyboardPanel : public View {
    Q_OBJECT
public:
    explicit KeyboardPanel(QWidget *parent = nullptr);
    void setReturnTitle(const QString &title);
    // The label on the return key now.
    QString returnTitle() const { return m_returnTitle; }
    QRectF returnKeyRect() const;
    std::function<void()> onReturn;

protected:
    void drawContent(QPainter &painter) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_returnTitle = QStringLiteral("换行");
};

} // namespace platform
