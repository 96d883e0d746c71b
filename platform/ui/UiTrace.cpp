/*
 * Logs what is reported through record() in one shared instance, and answers questions about the
 * windows as they stand now. The log keeps the order of recording and grows until clear(). The
 * lookups are static, keep no state and read Application's window list afresh on each call. That
 * list runs back to front, so a search for what is in front walks it in reverse.
 */
#include "platform/ui/UiTrace.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <QMetaObject>

namespace platform {

UiTrace &UiTrace::shared()
{
    static UiTrace trace;
    return trace;
}

void UiTrace::record(const QString &kind, const QString &text, const QStringList &details)
{
    m_entries.append({kind, text, details, std::chrono::steady_clock::now()});
}

QList<UiTrace::Entry> UiTrace::entries(const QString &kind) const
{
    QList<Entry> result;
    for (const Entry &e : m_entries) {
        if (e.kind == kind)
            result.append(e);
    }
    return result;
}

UiTrace::Entry UiTrace::last(const QString &kind) const
{
    // Entries are appended as they come, so the first match from the end is the latest.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->kind == kind)
            return *it;
    }
    return {};
}

ViewController *UiTrace::topViewController()
{
    Window *window = Application::shared().keyWindow();
    // Without a usable key window, the frontmost shown window that has a root stands in.
    if (!window || !window->rootViewController()) {
        const QList<Window *> all = Application::shared().windows();
        window = nullptr;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (!(*it)->hidden() && (*it)->rootViewController()) {
                window = *it;
                break;
            }
        }
    }
    ViewController *top = window ? window->rootViewController() : nullptr;
    // Each pass goes one level deeper, a presented screen before a container's own content. A tab
    // bar holding a navigation stack resolves tab bar, stack, top screen; an empty container is
    // itself the answer.
    while (top) {
        if (ViewController *presented = top->presentedViewController())
            top = presented;
        else if (auto *nav = qobject_cast<NavigationController *>(top); nav && nav->topViewController())
            top = nav->topViewController();
        else if (auto *tab = qobject_cast<TabBarController *>(top); tab && tab->selectedViewController())
            top = tab->selectedViewController();
        else
            break;
    }
    return top;
}

QString UiTrace::topScreen()
{
    ViewController *top = topViewController();
    if (!top)
        return {};
    // Class names without the namespace, as the app names its screens.
    QString name = QString::fromLatin1(top->metaObject()->className());
    // In "platform::Button" the last colon is at 9, so the name starts at 10; with no colon, -1 +
    // 1 keeps it whole.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QStringList UiTrace::windowStack()
{
    QStringList result;
    for (Window *window : Application::shared().windows()) {
        if (window->hidden())
            continue;
        const QObject *subject = window->rootViewController() ? static_cast<QObject *>(window->rootViewController())
                                                              : static_cast<QObject *>(window);
        QString name = QString::fromLatin1(subject->metaObject()->className());
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        result.append(QString::number(window->windowLevel()) + QLatin1Char(':') + name);
    }
    return result;
}

namespace {

// The first view of class T that `matches` and shows on screen, searching the windows from
// the front.
template <class T, class Match>
T *findOnScreen(const Match &matches)
{
    const QList<Window *> all = Application::shared().windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->hidden())
            continue;
        for (T *view : (*it)->findChildren<T *>()) {
            // The ancestors are checked too: a view not hidden itself may sit in a hidden or
            // transparent parent.
            if (matches(view) && view->isVisibleOnScreen())
                return view;
        }
    }
    return nullptr;
}

} // namespace

Button *UiTrace::findButton(const QString &title)
{
    return findOnScreen<Button>([&title](Button *button) { return button->currentTitle() == title; });
}

View *UiTrace::findView(int tag)
{
    // Tags start at 0, so searching for 0 also matches views never given a tag.
    return findOnScreen<View>([tag](View *view) { return view->tag() == tag; });
}

} // namespace platform
