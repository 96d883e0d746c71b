#pragma once

// The notifications the album screens post to one another (object nil).

#include <QString>

namespace AlbumNotifications {

// An album post was published; the album feed and my album load their first page again.
inline const QString BabyAlbumPublishSuccess = QStringLiteral("Notification_For_BabyAlbumPublish_SendMessage_Success");
// My album deleted a post; the album feed loads its first page again.
inline const QString BabyAlbumDeleteSuccess = QStringLiteral("Notification_For_BabyAlbumDelete_Message_Success");

} // namespace AlbumNotifications
