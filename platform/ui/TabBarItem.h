#pragma once

#include "platform/ui/Image.h"

#include <QObject>

namespace platform {

// A tab's entry in the tab bar: title, normal and selected image, badge.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    TabBarItem(const QString &title, const Image &image, const Image &selectedImage, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Image image() const { return m_image; }
    void setImage(const Image &image);
    Image selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const Image &image);
    // Empty hides the badge.
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString &badge);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void changed();

private:
    QString m_title;
    Image m_image;
    Image m_selectedImage;
    QString m_badge;
    int m_tag = 0;
};

} // namespace platform
