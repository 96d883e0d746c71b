#pragma once

#include "platform/ui/Image.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace platform {

class BannerView;
class Window;

// The in-app banner centre. An app registers once (identifier, name, icon, settings);
// a banner presented under that identifier slides in at the top of the screen above the
// app's windows and goes away by itself after a few seconds or when another banner takes
// its place. A tap hides it and posts TappedNotification on the default notification
// centre (object: sender(); user info: "identifier", "title", "message"). Main thread only.
class BannerCenter {
public:
    static const QString TappedNotification;

    struct Presentation {
        QString identifier;
        QString title;
        QString message;
    };

    static BannerCenter &shared();
    // The default application settings: alert style 0, sound on.
    static QVariantMap defaultSettings();

    void registerApp(const QString &identifier, const QString &name, const Image &icon,
                     const QVariantMap &settings = defaultSettings());
    bool isRegistered(const QString &identifier) const;
    QVariantMap settings(const QString &identifier) const;

    // nullptr when the identifier was never registered.
    BannerView *present(const QString &identifier, const QString &title, const QString &message);
    BannerView *visibleBanner() const;
    void dismiss();
    // How long a banner stays (seconds).
    void setDisplaySeconds(double seconds) { m_displaySeconds = seconds; }

    QObject *sender() { return &m_sender; }
    QList<Presentation> presentations() const { return m_presented; }
    void reset();

private:
    struct App {
        QString name;
        Image icon;
        QVariantMap settings;
    };

    void tapped(const Presentation &presentation);

    QMap<QString, App> m_apps;
    QList<Presentation> m_presented;
    QPointer<Window> m_window;
    QPointer<BannerView> m_banner;
    double m_displaySeconds = 4.0;
    QObject m_sender;
};

} // namespace platform
