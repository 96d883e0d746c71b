/*
 * One process-wide table maps names to builder functions, and load() runs the one it finds.
 */
#include "platform/ui/LayoutRegistry.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform {

LayoutRegistry &LayoutRegistry::shared()
{
    static LayoutRegistry registry;
    return registry;
}

void LayoutRegistry::add(const QString &name, Builder builder)
{
    // Adding a name again replaces its builder.
    m_builders.insert(name, std::move(builder));
}

View *LayoutRegistry::load(const QString &name, QObject *owner)
{
    const auto it = m_builders.constFind(name);
    if (it == m_builders.constEnd() || !*it)
        return nullptr;
    // Recorded before the builder runs, so a layout it loads in turn is listed after this one.
    m_loaded.append(name);
    return (*it)(owner);
}

QString LayoutRegistry::nameForScreen(const QString &name)
{
    return Screen::main().hasMode(QSize(640, 1136)) ? name + QStringLiteral("-ip5") : name;
}

} // namespace platform
