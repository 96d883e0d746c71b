// The emoji codec of server texts: both directions answer the same twice; a text without
// brackets or "?" comes back from decode unchanged; and a typed text without them
// survives the way to the server and back.

#include "fuzz/FuzzTarget.h"

#include "widgets/NSStringEmoji.h"

BW_FUZZ_TARGET(emoji)
{
    fuzzsupport::ensureApplication();
    const QString text = fuzzsupport::text(data, size);
    const QString encoded = NSStringEmoji::encodeString(text);
    const QString decoded = NSStringEmoji::decodeString(text);
    BW_FUZZ_CHECK(NSStringEmoji::encodeString(text) == encoded);
    BW_FUZZ_CHECK(NSStringEmoji::decodeString(text) == decoded);
    QString plain = text;
    plain.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('?'));
    BW_FUZZ_CHECK(NSStringEmoji::decodeString(plain) == plain);
    const QString sent = NSStringEmoji::encodeString(plain);
    BW_FUZZ_CHECK(NSStringEmoji::decodeString(sent) == plain);
    return 0;
}
