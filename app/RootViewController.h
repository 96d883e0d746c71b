#pragma once

// The launch screen: the launch picture (the downloaded welcome picture inside its period,
// else a built-in one) for 2 s, then the activity pop-up when there are activities, then
// the automatic login with the last login's credentials, and the hand-over to the tab shell.
// Beside that chain it asks for the welcome picture of the coming period; that query
// belongs to the app delegate, so it outlives this screen.

#include "app/RZMenuController.h"

#include <QPointer>
#include <QVariantMap>

namespace platform {
class Image;
class ImageView;
class Timer;
} // namespace platform

class NoticeWindow;
struct WelcomePictureReply;

class RootViewController : public RZMenuController {
    Q_OBJECT
public:
    static constexpr int kLaunchPauseMs = 2000;
    static constexpr int kLoginAfterPopUpMs = 1000;
    static const QString kWelcomePictureFile;

    explicit RootViewController(QObject *parent = nullptr);
    ~RootViewController() override;

    void getApptActivityInfoList();
    void getWelcomePicFromServer();
    void postDataToService();
    void judgeUserType();
    void showRZMenuController();
    void showNoticeWindow(platform::View *view);
    void dismissNoticeWindow();
    // Applies a decoded welcome-picture reply (after this screen may have gone).
    static void welcomePicRequstFinished(const QVariantMap &reply);
    static void applyWelcomePicture(const WelcomePictureReply &reply);

    platform::ImageView *image() const { return m_image; }
    NoticeWindow *noticeWindow() const { return m_noticeWindow; }
    // Full path of the downloaded welcome picture.
    static QString welcomePicturePath();
    // Removes what a download of the picture left when the app ended under it (a closed
    // window ends it with exit(), where nothing of the download's own clean-up runs): the
    // download never resumes, so its part is of no use. Once a start, before its download.
    static void discardUnfinishedWelcomePicture();
    // The launch picture for now: the welcome picture inside its period when it can be
    // read, else the built-in one for the screen. Its path or name; `picture`, when given,
    // receives the picture itself, so the file is read only once.
    static QString chooseLaunchPicture(const QString &now, platform::Image *picture = nullptr);

protected:
    void viewDidLoad() override;

private:
    void continueAfterPause();
    void startLoginOnce(int delayMs);

    platform::ImageView *m_image = nullptr;
    NoticeWindow *m_noticeWindow = nullptr;
    bool m_loginStarted = false;
};
