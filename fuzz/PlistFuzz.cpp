// Plist parse and write: whatever the reader takes, the writer writes either nothing or a
// document the reader takes back as the same value, and writing that again gives the
// same bytes.

#include "fuzz/FuzzTarget.h"

#include "fuzz/PlistValues.h"
#include "platform/foundation/Plist.h"

BW_FUZZ_TARGET(plist)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    bool ok = false;
    const QVariant value = platform::Plist::parse(input, &ok);
    bool again = false;
    BW_FUZZ_CHECK(fuzzsupport::samePlistValue(platform::Plist::parse(input, &again), value) && again == ok);
    if (!ok)
        return 0;
    const QByteArray written = platform::Plist::serialize(value);
    if (written.isEmpty())
        return 0;
    bool readBack = false;
    const QVariant back = platform::Plist::parse(written, &readBack);
    BW_FUZZ_CHECK(readBack);
    BW_FUZZ_CHECK(fuzzsupport::samePlistValue(value, back));
    BW_FUZZ_CHECK(platform::Plist::serialize(back) == written);
    return 0;
}
