#pragma once

// The notifications the class moments screens post to one another (object nil).

#include <QString>

namespace MomentNotifications {

// A moment was published; the feeds load their first page again.
inline const QString HappyTimePublishSuccess = QStringLiteral("Notification_For_HappyTimePublish_SendMessage_Success");
// My moments deleted a post; the class feed loads its first page again.
inline const QString HappyTimeMomentDeleted = QStringLiteral("Notification_For_HappyTimeMomente_Message_Success");

} // namespace MomentNotifications
