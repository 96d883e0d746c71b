#pragma once

// "关于软件": the logo, name and version; in the operator edition also the code picture
// and "检查更新", which asks the settings service for the newest version and offers it.

#include "core/UniversalViewController.h"

#include <QVariantMap>

namespace platform {
class Button;
class Label;
}

class VersionInfoViewController : public UniversalViewController {
    Q_OBJECT
public:
    static const QString kTitle;

    explicit VersionInfoViewController(QObject *parent = nullptr);
    ~VersionInfoViewController() override;

    // Whether `server` is newer than `installed`: the first three dot parts compared in
    // order, each its leading digits as an integer, a missing part 0.
    static bool isNewer(const QString &installed, const QString &server);

    QString currentVersionString() const { return m_currentVersionString; }
    QVariantMap updateDict() const { return m_updateDict; }
    platform::Label *versionLabel() const { return m_versionLabel; }
    platform::Button *checkUpdateButton() const { return m_checkUpdateButton; }

    void checkUpdateButtonAction();
    void refreshInterface();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void layoutStoreEdition();
    void layoutOperatorEdition();

    QString m_currentVersionString;
    QVariantMap m_updateDict;
    platform::Label *m_versionLabel = nullptr;
    platform::Button *m_checkUpdateButton = nullptr;
};
