#pragma once

// The names of the notifications screens post to one another through the default
// notification centre (object nil unless said).

#include <QString>

namespace AppNotifications {

// A login, a re-login or a role switch has finished and the tabs are rebuilt.
inline const QString RegisterSuccess = QStringLiteral("Notification_For_Register_Success");
// The personal data request stored a new name or picture.
inline const QString PersonalInformationUpdated = QStringLiteral("Notification_For_Personal_Information_Updated");
// The me tab switched the teacher's current class or the parent's current child.
inline const QString TeacherClassSwitched = QStringLiteral("Notification_For_Teacher_Class_Switched");
inline const QString ParentsBabySwitched = QStringLiteral("Notification_For_Parents_Baby_Switched");
// The week list picked a week for the cookbook. A notification's object is a QObject here,
// so the picked week's id travels in userInfo under WeekChangedWeekIdKey.
inline const QString WeekChanged = QStringLiteral("Notification_For_Week_Changed");
inline const QString WeekChangedWeekIdKey = QStringLiteral("weeksid");
// The shell reacted to a push the user opened: pop-ups, pickers and full-screen pages close.
inline const QString TouchAPNStatusBar = QStringLiteral("NotificationTouchAPNStatusBar");

} // namespace AppNotifications
