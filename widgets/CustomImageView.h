#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"

#include <QString>

// An image view that takes touches (so a tap recogniser added to it fires) and carries the
// list row it shows and the server key of its record, read back by the tap's action.
class CustomImageView : public platform::ImageView {
    Q_OBJECT
public:
    explicit CustomImageView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath &path) { m_indexPath = path; }
    QString pkID() const { return m_pkID; }
    void setPkID(const QString &key) { m_pkID = key; }

private:
    platform::IndexPath m_indexPath;
    QString m_pkID;
};
