#pragma once

#include "platform/ui/TouchSimulator.h"
#include "support/TestSupport.h"
#include "support/UiWitness.h"

#include <QString>

#include <source_location>

namespace testsupport {

// A person's tap: on what is shown once it stands. A screen still sliding in, a list springing
// back or a button not yet put up takes no tap (TouchSimulator::tap answers false), and a
// loaded machine can keep any of them going long after a test's spin: these wait until the
// view that `find` gives (asked anew each time) takes the tap, then answer true. What never
// comes ends the entry as every must-come wait does.
template <typename Find>
bool tapWhenStill(Find find, std::source_location where = std::source_location::current())
{
    return waitFor([&] { return platform::TouchSimulator::tap(find()); }, std::chrono::milliseconds(5000), where);
}

inline bool tapButtonWhenStill(const QString &title, std::source_location where = std::source_location::current())
{
    return waitFor([&] { return platform::TouchSimulator::tapButton(title); }, std::chrono::milliseconds(5000), where);
}

inline bool tapTagWhenStill(int tag, std::source_location where = std::source_location::current())
{
    return waitFor([&] { return platform::TouchSimulator::tapTag(tag); }, std::chrono::milliseconds(5000), where);
}

} // namespace testsupport
