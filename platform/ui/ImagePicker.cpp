/*
 * Lets the user pick one picture or movie and reports it through a finish or a cancel callback.
 * present() takes the path from a queue of injected choices when one is waiting, else from a file
 * dialog, and both routes end in chosen(), which checks the file and loads a picture. The queue,
 * the sources taken away and the media types per source are static, so they are shared by all
 * pickers.
 */
#include "platform/ui/ImagePicker.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QHash>
#include <QStandardPaths>

#include <deque>

namespace platform {

namespace {

std::deque<QString> &injected()
{
    static std::deque<QString> choices;
    return choices;
}

QSet<ImagePicker::SourceType> &unavailableSources()
{
    static QSet<ImagePicker::SourceType> sources;
    return sources;
}

// Serves both the dialog's filter and the test in chosen(), which lowers a file's suffix before
// comparing, so entries must be lower case and without the dot.
const QStringList kMovieSuffixes{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                 QStringLiteral("3gp"), QStringLiteral("mkv")};

QHash<int, QList<ImagePicker::MediaType>> &availableTypes()
{
    static QHash<int, QList<ImagePicker::MediaType>> types;
    return types;
}

} // namespace

ImagePicker::ImagePicker(QObject *parent)
    : QObject(parent)
{
}

ImagePicker::~ImagePicker()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

bool ImagePicker::isSourceTypeAvailable(SourceType type)
{
    // Every source is served by picking a file unless it was taken away.
    return !unavailableSources().contains(type);
}

void ImagePicker::setSourceTypeAvailable(SourceType type, bool available)
{
    if (available)
        unavailableSources().remove(type);
    else
        unavailableSources().insert(type);
}

// A source with nothing set offers both kinds; one set to an empty list offers none, since its
// entry exists.
QList<ImagePicker::MediaType> ImagePicker::availableMediaTypes(SourceType type)
{
    return availableTypes().value(int(type), {MediaType::Image, MediaType::Movie});
}

void ImagePicker::setAvailableMediaTypes(SourceType type, const QList<MediaType> &types)
{
    availableTypes().insert(int(type), types);
}

void ImagePicker::injectNextChoice(const QString &path)
{
    injected().push_back(path);
}

int ImagePicker::pendingInjectedChoices()
{
    return int(injected().size());
}

QString ImagePicker::nameFilter() const
{
    QStringList patterns;
    if (m_types.contains(MediaType::Image))
        patterns << QStringLiteral("*.png *.jpg *.jpeg *.gif *.bmp");
    if (m_types.contains(MediaType::Movie)) {
        for (const QString &suffix : kMovieSuffixes)
            patterns << QStringLiteral("*.") + suffix;
    }
    return QStringLiteral("%1 (%2)").arg(m_types.contains(MediaType::Movie) ? QStringLiteral("照片和视频") : QStringLiteral("照片"),
                                          patterns.join(QLatin1Char(' ')));
}

void ImagePicker::present()
{
    if (m_presented)
        return;
    m_presented = true;
    Keyboard::shared().endEditing();
    if (!injected().empty()) {
        const QString path = injected().front();
        injected().pop_front();
        // Queued, so the callbacks run after present() has returned, as they do with the dialog;
        // the call is dropped if the picker is destroyed first.
        QMetaObject::invokeMethod(this, [this, path] { chosen(path); }, Qt::QueuedConnection);
        return;
    }
    auto *dialog = new QFileDialog(Screen::main().display(), QStringLiteral("选择照片"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), nameFilter());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { chosen(path); });
    connect(dialog, &QFileDialog::rejected, this, [this] { chosen(QString()); });
    m_dialog = dialog;
    dialog->open();
}

// Rejecting the dialog leads to chosen() with an empty path, and so to the cancel callback. An
// injected choice has no dialog, so this does not stop it.
void ImagePicker::dismiss()
{
    if (m_dialog)
        m_dialog->reject();
}

void ImagePicker::chosen(const QString &path)
{
    if (!m_presented)
        return;
    // Cleared before the callbacks run, so that they may call present() again, and a second signal
    // for the same choice is ignored.
    m_presented = false;
    m_dialog = nullptr;
    Result result;
    result.path = path;
    // A movie-only picker hands back whatever was recorded; whoever reads it judges it.
    const bool movie = m_types == QList<MediaType>{MediaType::Movie}
        || kMovieSuffixes.contains(QFileInfo(path).suffix().toLower());
    result.mediaType = movie ? MediaType::Movie : MediaType::Image;
    // An empty path is a cancelled dialog. For a picker of images only, "a.MOV" counts as a movie
    // and fails here, while "a.txt" counts as an image and fails below if it does not load.
    bool ok = !path.isEmpty() && QFileInfo(path).isFile() && m_types.contains(result.mediaType);
    if (ok && !movie) {
        result.image = Image::fromFile(path);
        ok = !result.image.isNull();
        // With editing allowed the phone hands back the square the editor opens on: the
        // centred square of the upright picture.
        if (ok && m_allowsEditing) {
            const QImage upright = result.image.uprightBitmap();
            const int side = qMin(upright.width(), upright.height());
            // An upright picture of 4000 by 3000 gives a side of 3000 cut from x 500, y 0. The
            // pixels are already turned, so the new image keeps the scale but takes the default Up
            // orientation.
            result.image = Image(upright.copy((upright.width() - side) / 2, (upright.height() - side) / 2, side, side),
                                 result.image.scale());
        }
    }
    // A file that is not a picture or movie of the asked kind counts as no choice.
    if (!ok) {
        if (m_cancel)
            m_cancel();
        return;
    }
    if (m_finish)
        m_finish(result);
}

} // namespace platform
