#include "platform/ui/TextInput.h"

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

} // namespace platform
