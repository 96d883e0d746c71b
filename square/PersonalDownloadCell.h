#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of a download list: the download's name, its progress bar and text, and pause and
// delete buttons. The list that shows it loads the layout "PersonalDownloadCell" (after
// registerDefaultLayout() when it brings none of its own).
class PersonalDownloadCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;

    explicit PersonalDownloadCell(Style style = Style::Default, const QString &reuseIdentifier = {});

    // (Re)installs the app's own "PersonalDownloadCell" layout.
    static void registerDefaultLayout();

    platform::Label *contentLabel() const { return m_contentLabel; }
    platform::ProgressView *progressView() const { return m_progressView; }
    platform::Label *progressLabel() const { return m_progressLabel; }
    platform::Button *pauseBtn() const { return m_pauseBtn; }
    platform::Button *deleteBtn() const { return m_deleteBtn; }

private:
    QPointer<platform::Label> m_contentLabel;
    QPointer<platform::ProgressView> m_progressView;
    QPointer<platform::Label> m_progressLabel;
    QPointer<platform::Button> m_pauseBtn;
    QPointer<platform::Button> m_deleteBtn;
};
