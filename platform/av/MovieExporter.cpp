/*
 * Runs exports through the libav library, which is opened on first use, or through an exporter
 * installed by a test. exportAsync() moves exportFile() to the background and brings its result
 * back to the main thread. The static functions bypass an installed exporter and always use the
 * library; when it is unavailable they answer false, a failed result or a null image.
 */
#include "platform/av/MovieExporter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LateLibrary.h"
#include "platform/movieexport/MovieExportModule.h"

#include <QFile>
#include <QPointer>

namespace platform {

namespace {

const char *const kMovieExportFailedText = "视频导出失败";

// libav's work, from its library (opened with the first use); null when it cannot be opened,
// and then nothing exports and no frame is grabbed.
const MovieExportModule *movieModule()
{
    // Initialised once, so a failed opening is remembered as null and not tried again.
    static const MovieExportModule *module =
        LateLibrary::module<MovieExportModule>(QStringLiteral(BW_MOVIEEXPORT_MODULE), "brightwickMovieExportModule");
    return module;
}

class LibavMovieExporter final : public MovieExporter {
public:
    bool isCompatible(const QString &input) override { return canExport(input); }
    void exportAsync(const QString &input, const QString &output, QObject *context, Completion done) override
    {
        const QPointer<QObject> guard(context);
        Dispatch::background([input, output, guard, done = std::move(done)] {
            const MovieExportResult result = exportFile(input, output);
            Dispatch::main([guard, done, result] {
                // Checked on the main thread after the work, since the context may have been
                // destroyed while the export ran.
                if (guard && done)
                    done(result);
            });
        });
    }
};

MovieExporter *&movieInstalled()
{
    static MovieExporter *installed = nullptr;
    return installed;
}

} // namespace

MovieExporter &MovieExporter::shared()
{
    static LibavMovieExporter libav;
    MovieExporter *installed = movieInstalled();
    return installed ? *installed : libav;
}

void MovieExporter::setShared(MovieExporter *exporter)
{
    movieInstalled() = exporter;
}

bool MovieExporter::canExport(const QString &input)
{
    const MovieExportModule *module = movieModule();
    return module && module->canExport(input);
}

MovieExportResult MovieExporter::exportFile(const QString &input, const QString &output)
{
    const QString partial = output + QStringLiteral(".part");
    // Clears what an interrupted export may have left under the temporary name.
    QFile::remove(partial);
    MovieExportResult result;
    const MovieExportModule *module = movieModule();
    result.ok = module && module->write(input, partial);
    if (result.ok) {
        // QFile::rename() does not overwrite an existing file, so the old target has to go first;
        // this happens only after a complete write, and a failed write leaves it untouched.
        QFile::remove(output);
        result.ok = QFile::rename(partial, output);
    }
    if (!result.ok) {
        QFile::remove(partial);
        result.errorText = QString::fromUtf8(kMovieExportFailedText);
    }
    return result;
}

QImage MovieExporter::firstFrame(const QString &path)
{
    const MovieExportModule *module = movieModule();
    return module ? module->firstFrame(path) : QImage();
}

} // namespace platform
