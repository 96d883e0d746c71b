#pragma once

// One fuzz target per reader of outside bytes. A target file defines its entry with
// BW_FUZZ_TARGET(name) and checks properties with BW_FUZZ_CHECK. Built for libFuzzer
// (BW_LIBFUZZER) the entry is the program's LLVMFuzzerTestOneInput; built with the normal
// compiler it registers itself under `name`, and fuzz_replay feeds it every file of its
// corpus, so the suite replays every input that ever failed.

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef BW_LIBFUZZER
#define BW_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
#else
namespace fuzzreplay {
using Target = int (*)(const uint8_t *data, size_t size);
bool registerTarget(const char *name, Target target);
} // namespace fuzzreplay
#define BW_FUZZ_TARGET(name)                                                                        \
    static int bwFuzzTarget_##name(const uint8_t *data, size_t size);                              \
    [[maybe_unused]] static const bool bwFuzzRegistered_##name =                                   \
        fuzzreplay::registerTarget(#name, bwFuzzTarget_##name);                                    \
    static int bwFuzzTarget_##name(const uint8_t *data, size_t size)
#endif

// A property that does not hold aborts, so libFuzzer keeps the input and a replay fails.
#define BW_FUZZ_CHECK(condition)                                                                    \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

namespace fuzzsupport {

// The readers use Qt's text and file classes, some of which want an application object.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as UTF-8 text, a leading U+FEFF included (it is text here, not a byte-order mark).
inline QString text(const uint8_t *data, size_t size)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
}

// A JSON document written as Qt writes it, with every U+FEFF as an escape. Qt's reader drops
// a U+FEFF that begins a string written plainly (it takes it for a byte-order mark) and keeps
// an escaped one, so this rewrite reads back as the document holds it: a reader that makes
// anything else of it than of the body changed something of its own. (Qt writes the mark's
// three bytes only inside strings, and UTF-8 has them nowhere else.)
inline QByteArray jsonRewritten(const QJsonDocument &document,
                                QJsonDocument::JsonFormat format = QJsonDocument::Compact)
{
    QByteArray json = document.toJson(format);
    json.replace("\xEF\xBB\xBF", "\\ufeff");
    return json;
}

} // namespace fuzzsupport
