/*
 * Puts share items into an ActionSheet and turns the clicked button into a share, an item's own
 * action or a cancellation. Each of these ends in close(), which marks the sheet as finished,
 * takes the view down, emits closed() and schedules deletion. Whatever is needed after that is
 * copied beforehand.
 */
#include "platform/services/ShareSheet.h"

#include "platform/services/ShareSdk.h"
#include "platform/ui/ActionSheet.h"

namespace platform {

ShareSheet::ShareSheet(const QList<ShareSheetItem> &items, const ShareContent &content, ResultHandler handler,
                       const ShareAuthOptions &auth, bool statusBarTips)
    : m_items(items)
    , m_content(content)
    , m_handler(std::move(handler))
    , m_auth(auth)
    , m_statusBarTips(statusBarTips)
{
}

ShareSheet::~ShareSheet()
{
    if (m_view && m_view->isShowing())
        m_view->dismissWithClickedButtonIndex(m_view->cancelButtonIndex(), false);
}

ActionSheet *ShareSheet::view() const
{
    return m_view.data();
}

void ShareSheet::show()
{
    if (m_shown)
        return;
    QStringList titles;
    for (const ShareSheetItem &item : m_items)
        titles << item.title();
    m_view = new ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(), titles);
    m_view->setObjectName(QStringLiteral("ShareSheet"));
    // The view's handler may run after this object is gone, hence the guarded pointer.
    QPointer<ShareSheet> self(this);
    m_view->setClickHandler([self](ActionSheet &sheet, int index) {
        if (!self)
            return;
        if (index == sheet.cancelButtonIndex())
            self->cancel();
        else
            self->choose(index - sheet.firstOtherButtonIndex());
    });
    m_shown = true;
    m_view->showInView();
}

void ShareSheet::choose(int index)
{
    if (!m_shown || index < 0 || index >= m_items.size())
        return;
    // Copied before close(), since a slot on closed() might delete this object; nothing below
    // touches a member.
    const ShareSheetItem item = m_items.at(index);
    const ShareContent content = m_content;
    const ResultHandler handler = m_handler;
    const ShareAuthOptions auth = m_auth;
    const bool tips = m_statusBarTips;
    close();
    if (item.isCustom())
        item.tap();
    else
        ShareSdk::shared().shareContent(content, item.target(), handler, auth, tips);
}

void ShareSheet::cancel()
{
    if (!m_shown)
        return;
    const ResultHandler handler = m_handler;
    close();
    // Called directly, not through Dispatch::main as the results of a share are.
    if (handler)
        handler(ShareTarget::None, ShareState::Cancel, QString());
}

void ShareSheet::dismiss()
{
    if (m_shown)
        close();
}

void ShareSheet::close()
{
    // Cleared first, so a call to choose(), cancel() or dismiss() made while closing returns early
    // and nothing is reported twice.
    m_shown = false;
    if (m_view && m_view->isShowing())
        m_view->dismissWithClickedButtonIndex(m_view->cancelButtonIndex(), true);
    emit closed();
    deleteLater();
}

} // namespace platform
