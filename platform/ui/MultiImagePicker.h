#pragma once

// Several photos at once from the photo library: a grid of the library's pictures in which
// a tap marks or unmarks one, up to a maximum; a tap past it shows "最多只能选择%ld张图片"
// with "我知道了" and marks nothing. "完成" answers the marked photos in the order they were
// marked, each as the library's full-screen version (upright, scaled to fit 640 x 1136
// pixels); "取消" answers nothing. The caller presents it inside a navigation controller
// and dismisses it from either answer.
//
//   auto *picker = new platform::MultiImagePicker(6);
//   picker->setFinishHandler([this](const QList<platform::ImagePicker::Result> &photos) { ... });
//   presentViewController(new platform::NavigationController(picker), true);
//
// The desktop's library is the user's Pictures folder; tests put their own files there with
// setLibraryFiles(). A file of the library that is no picture cannot be marked into the
// answer: it is left out of it.

#include "platform/ui/GridViewDelegate.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

class BarButtonItem;
class GridView;

class MultiImagePicker : public ViewController, private GridViewDelegate {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kFullScreenWidth = 640;
    static constexpr int kFullScreenHeight = 1136;
    static const QString kTooManyText; // "最多只能选择%1张图片"
    static const QString kTooManyButton;
    static const QString kDoneTitle;
    static const QString kCancelTitle;

    explicit MultiImagePicker(int maximumCount, QObject *parent = nullptr);
    ~MultiImagePicker() override;

    int maximumCount() const { return m_maximum; }
    void setFinishHandler(std::function<void(const QList<ImagePicker::Result> &)> handler) { m_finish = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { m_cancel = std::move(handler); }

    // The library's picture files, newest first.
    static QStringList libraryFiles();
    // Tests: the library holds exactly these files (nullopt: the Pictures folder again).
    static void setLibraryFiles(const std::optional<QStringList> &files);
    // A picture as the library hands out its full-screen version; null when the file is no
    // picture.
    static Image fullScreenImage(const QString &path);

    QStringList files() const { return m_files; }
    // Indexes into files() in the order they were marked.
    QList<int> selection() const { return m_selection; }
    GridView *gridView() const { return m_grid; }
    // What a tap on the photo does; false when the tap was refused (over the maximum).
    bool toggle(int index);
    void done();
    void cancel();

protected:
    void viewDidLoad() override;

private:
    int numberOfColumns(GridView &grid) override;
    int numberOfCells(GridView &grid) override;
    qreal widthForColumn(GridView &grid, int column) override;
    qreal heightForRow(GridView &grid, int row) override;
    CollectionViewCell *cellFor(GridView &grid, int row, int column) override;
    void didSelect(GridView &grid, int row, int column) override;
    Image thumbnail(int index);
    void updateDoneItem();

    int m_maximum;
    QStringList m_files;
    QList<int> m_selection;
    QHash<int, Image> m_thumbnails;
    QPointer<GridView> m_grid;
    QPointer<BarButtonItem> m_doneItem;
    bool m_answered = false;
    std::function<void(const QList<ImagePicker::Result> &)> m_finish;
    std::function<void()> m_cancel;
};

} // namespace platform
