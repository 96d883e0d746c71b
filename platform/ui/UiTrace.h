#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace platform {

class Button;
class View;
class ViewController;
class Window;

// What a person sees, for tests: a log of transient things (HUD texts, alerts and their
// buttons, recorded by the views that show them) and answers about the present (top
// screen, window stack, a button by its title).
class UiTrace {
public:
    struct Entry {
        QString kind;    // e.g. "hud.status", "hud.success", "hud.error", "alert"
        QString text;    // the main text (HUD text, alert title)
        QStringList details; // e.g. the alert's message and button titles
        std::chrono::steady_clock::time_point at{}; // when it was recorded
    };

    static UiTrace &shared();

    void record(const QString &kind, const QString &text, const QStringList &details = {});
    QList<Entry> entries() const { return m_entries; }
    QList<Entry> entries(const QString &kind) const;
    // The latest entry of `kind`; an empty entry when there is none.
    Entry last(const QString &kind) const;
    void clear() { m_entries.clear(); }

    // The screen in front: the key window's root, through presented screens, the top of a
    // navigation stack and the selected tab.
    static ViewController *topViewController();
    // Its class name ("LoginViewController"), empty when no window shows a screen.
    static QString topScreen();
    // The shown windows back to front: "<level>:<class of the root or the window>".
    static QStringList windowStack();
    // A shown button (in any shown window, front first) whose current title is `title`.
    static Button *findButton(const QString &title);
    // A shown view with `tag` in the frontmost window that has one.
    static View *findView(int tag);

private:
    UiTrace() = default;
    QList<Entry> m_entries;
};

} // namespace platform
