/*
 * Reduces each address to the form the desktop may be given, with an empty URL standing for a
 * refusal. Asking and opening share that one filter, so they agree on what is refused. An accepted
 * address then goes either to a list in memory or to QDesktopServices, by an explicit choice or,
 * without one, by the kind of application running. One mutex guards both the choice and the list.
 */
#include "platform/foundation/UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <optional>

namespace platform {

namespace {

QMutex urlOpenerLock;
std::optional<bool> recordingChoice;
QList<QUrl> recordedUrls;

bool headless()
{
    const QString name = QGuiApplication::platformName();
    // The cast gives null when there is no application or only a non-GUI one; both count as
    // headless.
    return !qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || name == QLatin1String("offscreen")
        || name == QLatin1String("minimal");
}

// The address as the desktop should see it, or an empty URL when it is not ours to open.
QUrl normalized(const QUrl &url)
{
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("telprompt")) {
        // "telprompt://10086" and "tel:10086" both carry the number; keep only dialling characters.
        QString number = url.toString(QUrl::RemoveScheme).remove(QStringLiteral("//"));
        static const QRegularExpression notDialable(QStringLiteral("[^0-9+*#,;]"));
        // "tel:400-123" becomes "tel:400123"; "tel:abc" has nothing left to dial and is refused.
        number.remove(notDialable);
        return number.isEmpty() ? QUrl() : QUrl(QStringLiteral("tel:") + number);
    }
    if (scheme == QLatin1String("sms") || scheme == QLatin1String("mailto"))
        return url;
    return {};
}

} // namespace

bool UrlOpener::canOpenURL(const QUrl &url)
{
    return !normalized(url).isEmpty();
}

bool UrlOpener::openURL(const QUrl &url)
{
    const QUrl target = normalized(url);
    if (target.isEmpty())
        return false;
    // isRecording() takes the same non-recursive mutex, so it must have returned before the lock
    // below is taken.
    if (isRecording()) {
        QMutexLocker locker(&urlOpenerLock);
        recordedUrls.append(target);
        return true;
    }
    return QDesktopServices::openUrl(target);
}

void UrlOpener::setRecording(bool recording)
{
    QMutexLocker locker(&urlOpenerLock);
    recordingChoice = recording;
}

bool UrlOpener::isRecording()
{
    QMutexLocker locker(&urlOpenerLock);
    return recordingChoice.value_or(headless());
}

QList<QUrl> UrlOpener::recorded()
{
    QMutexLocker locker(&urlOpenerLock);
    return recordedUrls;
}

void UrlOpener::clearRecorded()
{
    QMutexLocker locker(&urlOpenerLock);
    recordedUrls.clear();
}

} // namespace platform
