#include "platform/ui/TextInput.h"

#include <QPalette>
#include <QWidget>

namespace platform {

QString TextInput::returnKeyTitle(ReturnKey key)
{
    switch (key) {
    case ReturnKey::Go: return QStringLiteral("前往");
    case ReturnKey::Next: return QStringLiteral("下一项");
    case ReturnKey::Done: return QStringLiteral("完成");
    case ReturnKey::Send: return QStringLiteral("发送");
    case ReturnKey::Search: return QStringLiteral("搜索");
    case ReturnKey::Join: return QStringLiteral("加入");
    case ReturnKey::Default: break;
    }
    return QStringLiteral("换行");
}

TextInput::Replacement TextInput::replacement(const QString &before, const QString &after)
{
    int prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, int(before.size()) - prefix - suffix, after.mid(prefix, after.size() - prefix - suffix)};
}

void TextInput::applyTextColor(QWidget *editor, const QColor &color)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, color);
    editor->setPalette(palette);
}

} // namespace platform
