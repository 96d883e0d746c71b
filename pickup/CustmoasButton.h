#pragma once

// A person's tile in the pick-up persons grid: the photo over the name, carrying the
// person's "pkid".

#include "platform/ui/Button.h"

class CustmoasButton : public platform::Button {
    Q_OBJECT
public:
    explicit CustmoasButton(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    QString pkID() const { return m_pkID; }
    void setPkID(const QString &key) { m_pkID = key; }

protected:
    // The photo fills the top 95 x 100 points, the name the bottom 20.
    void drawContent(QPainter &painter) override;

private:
    QString m_pkID;
};
