#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform {

class View;

// Named layouts built in code, standing in for the layout files a phone app ships. A
// builder makes the view tree and wires it to its owner (the screen or cell that loads it).
// Every load is recorded so tests can see which layout a screen used.
class LayoutRegistry {
public:
    using Builder = std::function<View *(QObject *owner)>;

    static LayoutRegistry &shared();

    void add(const QString &name, Builder builder);
    bool contains(const QString &name) const { return m_builders.contains(name); }
    // Builds the layout for `owner`; null when no layout has that name.
    View *load(const QString &name, QObject *owner);

    // The screen-size variant of a layout name: "<name>-ip5" when the main screen's current
    // mode is 640 x 1136 pixels, else the name itself.
    static QString nameForScreen(const QString &name);

    QStringList loadedNames() const { return m_loaded; }
    void clearLoadedNames() { m_loaded.clear(); }

private:
    LayoutRegistry() = default;
    QHash<QString, Builder> m_builders;
    QStringList m_loaded;
};

} // namespace platform
