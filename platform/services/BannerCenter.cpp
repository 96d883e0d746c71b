/*
 * Shows one banner at a time in a window of its own. present() looks up the registered app,
 * removes the current banner, logs the new one, slides it in and sets a timer; the timer, a tap or
 * the next banner ends it through dismiss().
 */
#include "platform/services/BannerCenter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/BannerView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform {

namespace {

// Above the status bar, below alerts and the HUD.
constexpr double kBannerLevel = WindowLevel::StatusBar + 500;
constexpr double kSlideSeconds = 0.25;

} // namespace

const QString BannerCenter::TappedNotification = QStringLiteral("BannerCenterTappedNotification");

BannerCenter &BannerCenter::shared()
{
    static BannerCenter instance;
    return instance;
}

QVariantMap BannerCenter::defaultSettings()
{
    return {{QStringLiteral("alertStyle"), 0}, {QStringLiteral("soundEnabled"), true}};
}

void BannerCenter::registerApp(const QString &identifier, const QString &name, const Image &icon,
                               const QVariantMap &settings)
{
    // Registering an identifier again replaces its name, icon and settings.
    m_apps.insert(identifier, App{name, icon, settings});
}

bool BannerCenter::isRegistered(const QString &identifier) const
{
    return m_apps.contains(identifier);
}

QVariantMap BannerCenter::settings(const QString &identifier) const
{
    // An unknown identifier yields an empty map, not the defaults.
    return m_apps.value(identifier).settings;
}

BannerView *BannerCenter::present(const QString &identifier, const QString &title, const QString &message)
{
    // Looked up first, so an unregistered identifier leaves the banner on screen alone.
    const auto app = m_apps.constFind(identifier);
    if (app == m_apps.cend())
        return nullptr;
    // Must come before the append below: dismiss() takes the title it traces from the last entry,
    // which has to be the outgoing banner's still.
    dismiss();

    const Presentation presentation{identifier, title, message};
    m_presented.append(presentation);
    UiTrace::shared().record(QStringLiteral("banner"), title, {message});

    const qreal width = Screen::main().bounds().width();
    m_window = new Window(QRectF(0, 0, width, BannerView::kHeight));
    m_window->setObjectName(QStringLiteral("BannerWindow"));
    m_window->setWindowLevel(kBannerLevel);
    m_banner = new BannerView(app->icon, title, message);
    m_banner->setTapAction([this, presentation] { tapped(presentation); });
    m_window->addSubview(m_banner);
    // Shown without taking the key window from the app.
    m_window->setVisible(true);

    m_banner->setFrame(QRectF(0, -BannerView::kHeight, width, BannerView::kHeight));
    // The weak pointer lets the animation skip a banner destroyed in the meantime.
    Animation::animate(kSlideSeconds, [banner = m_banner, width] {
        if (banner)
            banner->setFrame(QRectF(0, 0, width, BannerView::kHeight));
    });

    const QPointer<BannerView> shown = m_banner;
    // At 4.0 seconds this waits 4000 ms. If another banner took over after 2 seconds, the
    // comparison fails and the newer one keeps its full time.
    Dispatch::after(static_cast<int>(std::lround(m_displaySeconds * 1000)), m_banner, [this, shown] {
        if (shown == m_banner)
            dismiss();
    });
    return m_banner;
}

BannerView *BannerCenter::visibleBanner() const
{
    return m_banner;
}

void BannerCenter::dismiss()
{
    if (m_banner)
        UiTrace::shared().record(QStringLiteral("banner.gone"), m_presented.isEmpty() ? QString() : m_presented.last().title);
    if (m_window) {
        m_window->setVisible(false);
        // Deletion is deferred because a tap gets here from the banner's own tap action. Clearing
        // the pointers makes visibleBanner() null at once.
        m_window->deleteLater();
    }
    m_window.clear();
    m_banner.clear();
}

void BannerCenter::tapped(const Presentation &presentation)
{
    // Hidden before posting, so an observer that presents a new banner does not have it dismissed
    // here.
    dismiss();
    NotificationCenter::defaultCenter().post(TappedNotification, &m_sender,
                                             {{QStringLiteral("identifier"), presentation.identifier},
                                              {QStringLiteral("title"), presentation.title},
                                              {QStringLiteral("message"), presentation.message}});
}

void BannerCenter::reset()
{
    dismiss();
    m_apps.clear();
    m_presented.clear();
    // Matches the member's initial value in the header; change both together.
    m_displaySeconds = 4.0;
}

} // namespace platform
