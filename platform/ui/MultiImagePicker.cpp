/*
 * Shows picture files in a grid and keeps the chosen ones as indexes into m_files. The list is
 * read in viewDidLoad and not changed afterwards, so the selection, the thumbnail cache and the
 * cells can all rely on the same indexes. Taps arrive through the grid's delegate calls and end in
 * toggle, which refreshes the done button and the grid. done and cancel share m_answered, so the
 * picker answers once, and full-screen pictures are loaded only when done runs.
 */
#include "platform/ui/MultiImagePicker.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {

constexpr qreal kMultiPickerCellSide = 80;
constexpr qreal kMultiPickerThumbInset = 2;
constexpr int kMultiPickerMarkTag = 1;
constexpr int kMultiPickerThumbTag = 2;

// Returned by reference so that setLibraryFiles can assign to it. An empty list is a library
// without pictures, while nullopt makes libraryFiles read the folder.
std::optional<QStringList> &multiPickerInjectedLibrary()
{
    static std::optional<QStringList> files;
    return files;
}

// The blue round mark with a white tick over a chosen photo, drawn at the screen's scale.
Image multiPickerMarkImage()
{
    // Drawn on first use and then shared by the cells. The 44 pixels at scale 2 match the 22 by 22
    // frame that cellFor gives the mark.
    static const Image mark = [] {
        QImage bitmap(44, 44, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3));
        painter.setBrush(Color::tint());
        // The pen is centred on the edge, so the outline spans 0.5 to 43.5 and stays inside the
        // bitmap.
        painter.drawEllipse(QRectF(2, 2, 40, 40));
        QPainterPath tick;
        tick.moveTo(12, 23);
        tick.lineTo(19, 30);
        tick.lineTo(32, 15);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
        return Image(bitmap, 2.0);
    }();
    return mark;
}

} // namespace

const QString MultiImagePicker::kTooManyText = QStringLiteral("最多只能选择%1张图片");
const QString MultiImagePicker::kTooManyButton = QStringLiteral("我知道了");
const QString MultiImagePicker::kDoneTitle = QStringLiteral("完成");
const QString MultiImagePicker::kCancelTitle = QStringLiteral("取消");

// A negative maximum becomes 0, and then every attempt to mark a photo is refused.
MultiImagePicker::MultiImagePicker(int maximumCount, QObject *parent)
    : ViewController(parent)
    , m_maximum(std::max(0, maximumCount))
{
    setTitle(QStringLiteral("相机胶卷"));
}

MultiImagePicker::~MultiImagePicker()
{
    // A grid that is still alive must not call back into a destroyed picker.
    if (m_grid)
        m_grid->setGridDelegate(nullptr);
}

QStringList MultiImagePicker::libraryFiles()
{
    if (multiPickerInjectedLibrary())
        return *multiPickerInjectedLibrary();
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    QStringList files;
    // QDir::Time puts the newest file first. Name filters ignore case by default, so "A.JPG" is
    // found too.
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                                     QStringLiteral("*.gif"), QStringLiteral("*.bmp")},
                                                    QDir::Files | QDir::Readable, QDir::Time);
    for (const QFileInfo &info : entries)
        files << info.absoluteFilePath();
    return files;
}

void MultiImagePicker::setLibraryFiles(const std::optional<QStringList> &files)
{
    multiPickerInjectedLibrary() = files;
}

Image MultiImagePicker::fullScreenImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // the library hands pictures out upright
    QImage bitmap = reader.read();
    if (bitmap.isNull())
        return {};
    // Pictures are only ever scaled down: 1280 x 1000 becomes 640 x 500, while 500 x 400 stays as
    // it is.
    if (bitmap.width() > kFullScreenWidth || bitmap.height() > kFullScreenHeight)
        bitmap = bitmap.scaled(kFullScreenWidth, kFullScreenHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Image(bitmap);
}

void MultiImagePicker::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_files = libraryFiles();
    view()->setBackgroundColor(Qt::white);
    m_grid = new GridView(view()->bounds());
    m_grid->setBackgroundColor(Qt::white);
    m_grid->setGridDelegate(this);
    view()->addSubview(m_grid);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(kCancelTitle, [this] { cancel(); }));
    m_doneItem = new BarButtonItem(kDoneTitle, [this] { done(); });
    navigationItem()->setRightBarButtonItem(m_doneItem);
    updateDoneItem();
    // The reload comes last because the grid's questions are answered from m_files through the
    // delegate, and both must be set by then.
    m_grid->reloadData();
}

bool MultiImagePicker::toggle(int index)
{
    // An index outside the list is refused without an alert.
    if (index < 0 || index >= m_files.size())
        return false;
    // Unmarking comes before the limit check, so it still works when the maximum is reached. With
    // a maximum of 2, taps on 5, 3, 5 and 8 leave the selection 3, 8.
    if (m_selection.contains(index)) {
        m_selection.removeAll(index);
    } else if (m_selection.size() >= m_maximum) {
        auto *alert = new AlertView(QString(), kTooManyText.arg(m_maximum), nullptr, kTooManyButton);
        alert->show();
        return false;
    } else {
        m_selection << index;
    }
    updateDoneItem();
    if (m_grid)
        m_grid->reloadData();
    return true;
}

void MultiImagePicker::updateDoneItem()
{
    if (m_doneItem)
        m_doneItem->setEnabled(!m_selection.isEmpty());
}

void MultiImagePicker::done()
{
    // Returning before m_answered is set means that an empty selection does not use up the answer,
    // and cancel still works.
    if (m_answered || m_selection.isEmpty())
        return;
    // Set before the handler runs, so a handler that calls done or cancel gets no second answer.
    m_answered = true;
    QList<ImagePicker::Result> photos;
    for (int index : std::as_const(m_selection)) {
        ImagePicker::Result photo;
        photo.path = m_files.at(index);
        photo.image = fullScreenImage(photo.path);
        // The handler can therefore get fewer photos than were marked, even an empty list.
        if (!photo.image.isNull())
            photos << photo;
    }
    if (m_finish)
        m_finish(photos);
}

void MultiImagePicker::cancel()
{
    if (m_answered)
        return;
    m_answered = true;
    if (m_cancel)
        m_cancel();
}

int MultiImagePicker::numberOfColumns(GridView &)
{
    return kColumns;
}

int MultiImagePicker::numberOfCells(GridView &)
{
    return int(m_files.size());
}

qreal MultiImagePicker::widthForColumn(GridView &grid, int)
{
    return grid.frame().width() / kColumns;
}

qreal MultiImagePicker::heightForRow(GridView &grid, int)
{
    // The same value as the column width, which makes the cells square: a 320-wide grid gives 80
    // by 80.
    return grid.frame().width() / kColumns;
}

Image MultiImagePicker::thumbnail(int index)
{
    // Failed reads are cached as null images too, so a broken file is not read again at each
    // reload.
    auto found = m_thumbnails.constFind(index);
    if (found != m_thumbnails.constEnd())
        return *found;
    QImageReader reader(m_files.value(index));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const int side = int(kMultiPickerCellSide * 2);
    // Scaling is requested before the read, so no full-size image is kept. The shorter side
    // becomes 160 pixels and the other overflows: 3200 x 1600 gives 320 x 160. If the size is
    // unknown, the picture is read unscaled.
    if (size.isValid())
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    const QImage bitmap = reader.read();
    const Image image = bitmap.isNull() ? Image() : Image(bitmap, 2.0);
    m_thumbnails.insert(index, image);
    return image;
}

CollectionViewCell *MultiImagePicker::cellFor(GridView &grid, int row, int column)
{
    // Cells are numbered row by row, so row 2, column 1 is index 9. didSelect must use the same
    // formula.
    const int index = row * kColumns + column;
    const qreal side = grid.frame().width() / kColumns;
    auto *cell = grid.dequeueReusableCell(QStringLiteral("MultiImagePickerCell"), IndexPath{0, index});
    auto *thumb = qobject_cast<ImageView *>(cell->contentView()->viewWithTag(kMultiPickerThumbTag));
    auto *mark = qobject_cast<ImageView *>(cell->contentView()->viewWithTag(kMultiPickerMarkTag));
    // Both views are made together, so testing one is enough. A reused cell keeps them, and only
    // the image and the mark's visibility are set again below.
    if (!thumb) {
        thumb = new ImageView(QRectF(kMultiPickerThumbInset, kMultiPickerThumbInset, side - 2 * kMultiPickerThumbInset,
                                     side - 2 * kMultiPickerThumbInset));
        thumb->setTag(kMultiPickerThumbTag);
        thumb->setContentMode(ContentMode::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        thumb->setBackgroundColor(Color::white(0.9));
        cell->contentView()->addSubview(thumb);
        // The 22-wide mark ends 4 before the cell's right edge. It is added after the thumbnail so
        // that it lies on top.
        mark = new ImageView(QRectF(side - 26, 4, 22, 22), multiPickerMarkImage());
        mark->setTag(kMultiPickerMarkTag);
        cell->contentView()->addSubview(mark);
    }
    thumb->setImage(thumbnail(index));
    mark->setHidden(!m_selection.contains(index));
    return cell;
}

void MultiImagePicker::didSelect(GridView &, int row, int column)
{
    // The result can be ignored, since toggle shows the alert itself.
    toggle(row * kColumns + column);
}

} // namespace platform
