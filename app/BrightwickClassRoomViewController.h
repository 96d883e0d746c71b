#pragma once

#include "core/UniversalViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <QString>

namespace platform {
class Control;
}

// The kindergarten hub: the school's banner over five entries (class notices, class
// album, teacher comments, weekly cookbook and the school's portal page). The school is
// the current class or child's, read once when the view loads.
class BrightwickClassRoomViewController : public UniversalViewController {
    Q_OBJECT
public:
    enum ButtonTag { NoticesTag = 100, AlbumTag, CommentsTag, CookbookTag, PortalTag };

    explicit BrightwickClassRoomViewController(QObject *parent = nullptr);

    platform::ImageView *headimageView() const { return m_headimageView; }
    platform::Label *schoolLabel() const { return m_schoolLabel; }

    void initProvinceChioceLeftNavigationBarButton();
    void popBrightwickClassRoomViewControllerController();
    void buildConfig();
    // Opens what the tapped button's tag names; other tags do nothing.
    void buttonAction(platform::Control *sender);

    static const QString kPortalFailureText;

protected:
    void viewDidLoad() override;

private:
    void openPortal();

    QString m_schoolName;
    QPointer<platform::ImageView> m_headimageView;
    QPointer<platform::Label> m_schoolLabel;
};
