#pragma once

#include "platform/ui/Image.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;

namespace platform {

// The photo-library and camera picker. The desktop has neither, so the picker asks for a
// picture or movie file instead; tests queue the files a person would pick. A picked
// picture arrives decoded with its file path; a movie arrives as its path. Results come on
// the main thread after present() returns.
class ImagePicker : public QObject {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    enum class MediaType { Image, Movie };
    struct Result {
        MediaType mediaType = MediaType::Image;
        Image image;   // the picture (null for a movie)
        QString path;  // the file picked
    };

    explicit ImagePicker(QObject *parent = nullptr);
    ~ImagePicker() override;

    void setSourceType(SourceType type) { m_source = type; }
    SourceType sourceType() const { return m_source; }
    // Images only by default.
    void setMediaTypes(const QList<MediaType> &types) { m_types = types; }
    QList<MediaType> mediaTypes() const { return m_types; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    bool allowsEditing() const { return m_allowsEditing; }

    void setFinishHandler(std::function<void(const Result &)> handler) { m_finish = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { m_cancel = std::move(handler); }

    // Whether the device offers the source (every source unless set otherwise).
    static bool isSourceTypeAvailable(SourceType type);
    // Tests and devices without a camera or library: the answer of isSourceTypeAvailable().
    static void setSourceTypeAvailable(SourceType type, bool available);

    void present();
    // Closes an open file dialog as a cancel.
    void dismiss();
    bool isPresented() const { return m_presented; }

    // Tests: the next present() picks this file instead of asking (an empty path cancels).
    static void injectNextChoice(const QString &path);
    static int pendingInjectedChoices();

private:
    void chosen(const QString &path);
    QString nameFilter() const;

    SourceType m_source = SourceType::PhotoLibrary;
    QList<MediaType> m_types{MediaType::Image};
    bool m_allowsEditing = false;
    bool m_presented = false;
    std::function<void(const Result &)> m_finish;
    std::function<void()> m_cancel;
    QPointer<QFileDialog> m_dialog;
};

} // namespace platform
