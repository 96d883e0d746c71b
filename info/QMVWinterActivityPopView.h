#pragma once

// The activity pop-up: the current activities as full-screen pictures paged sideways, each
// page with an optional entry button that opens the activity's address (with the user's
// parameters the activity asks for, once somebody is logged in), and a close button. The
// view neither closes nor removes itself; its owner does.

#include "platform/ui/View.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace platform {
class Button;
class PageControl;
class ScrollView;
} // namespace platform

class QMVWinterActivityPopView : public platform::View {
    Q_OBJECT
public:
    using ButtonSelectBlock = std::function<void(const QString &url)>;
    using CloseButtonBlock = std::function<void()>;

    QMVWinterActivityPopView();

    // Sizes the view to the whole screen and builds one page per activity, for as many as
    // the page control has dots for (six); array() keeps them all.
    void initPopImageV(const QVariantList &activities);

    void setButtonSelectBlock(ButtonSelectBlock block) { m_buttonSelectBlock = std::move(block); }
    void setCloseButtonBlock(CloseButtonBlock block) { m_closeButtonBlock = std::move(block); }

    // The entry button of page `tag` was tapped.
    void enterApp(int tag);
    void closeButtonClick();
    void scrollViewDidEndDecelerating();

    // The address the entry button of `activity` opens for the current login state.
    static QString activityAddress(const QVariantMap &activity);
    // "name=value&..." with each value percent-encoded; empty for an empty dictionary.
    static QString dictToUrlArgsString(const QVariantMap &dict);

    QVariantList array() const { return m_array; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    platform::PageControl *pageControl() const { return m_pageControl; }
    platform::Button *closeButton() const { return m_closeButton; }
    // The entry button of page `index`, null when that page has none.
    platform::Button *entryButton(int index) const;

private:
    QVariantList m_array;
    platform::ScrollView *m_scrollView = nullptr;
    platform::PageControl *m_pageControl = nullptr;
    platform::Button *m_closeButton = nullptr;
    QList<platform::Button *> m_entryButtons;
    ButtonSelectBlock m_buttonSelectBlock;
    CloseButtonBlock m_closeButtonBlock;
};
