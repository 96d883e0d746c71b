#pragma once

#include "platform/services/ShareContent.h"
#include "platform/services/ShareSheetItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

class ActionSheet;

// A shown share action sheet: the items as the app listed them over a "取消" button.
// Choosing a target shares the content to it and reports through the sheet's result
// handler; choosing an item of the app's own runs its tap; cancelling reports Cancel.
// The sheet deletes itself once closed: hold it in a QPointer.
class ShareSheet : public QObject {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(ShareTarget target, ShareState state, const QString &error)>;

    ShareSheet(const QList<ShareSheetItem> &items, const ShareContent &content, ResultHandler handler,
               const ShareAuthOptions &auth = {}, bool statusBarTips = false);
    ~ShareSheet() override;

    QList<ShareSheetItem> items() const { return m_items; }
    const ShareContent &content() const { return m_content; }
    // Handed on with each share made from the sheet.
    const ShareAuthOptions &authOptions() const { return m_auth; }
    bool statusBarTips() const { return m_statusBarTips; }
    bool isShown() const { return m_shown; }
    ActionSheet *view() const;

    void show();
    // As a tap on the item at `index` of items().
    void choose(int index);
    // As a tap on "取消".
    void cancel();
    // Closes the sheet without a result (the app closes it when a push is opened).
    void dismiss();

signals:
    void closed();

private:
    void close();

    QList<ShareSheetItem> m_items;
    ShareContent m_content;
    ResultHandler m_handler;
    ShareAuthOptions m_auth;
    bool m_statusBarTips = false;
    QPointer<ActionSheet> m_view;
    bool m_shown = false;
};

} // namespace platform
