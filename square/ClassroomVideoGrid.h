#pragma once

// What the three classroom video grids share: the grid itself (StudySourceCell items, 10 pt
// insets, the header band when asked for), an item's texts and picture, the count header,
// and playing an entry in the progressive video player.

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class SquareHeaderView;
class StudySourceCell;

namespace platform {
class CollectionView;
class ViewController;
}

class ClassroomVideoGrid {
public:
    static const QString kHeaderFormat; // "为您找到相关视频 %@"

    // A grid at `frame` with items of `itemSize`; `withHeader` gives the 28 pt section header.
    static platform::CollectionView *makeGrid(const QRectF &frame, const QSizeF &itemSize, bool withHeader);
    // The item's length, title, picture and play count; missing members show empty.
    static void fill(StudySourceCell &cell, const QVariantMap &item);
    // The count header over `firstItem`'s "Total" in `font`, with the marker before it when
    // `marker` is set, or all hidden when the list is empty.
    static void showTotal(SquareHeaderView &header, bool hasItems, const QVariantMap &firstItem, const QFont &font,
                          bool marker);
    // The video address of an entry: "Res_address", else the resource entry's "ResourceUrl";
    // empty when it has neither.
    static QString videoAddress(const QVariantMap &entry);
    // Pushes the player for the entry; false (nothing pushed) when it has no address.
    static bool play(platform::ViewController &from, const QVariantMap &entry);
    // The back button of the search page and the history grid: to the second screen of the
    // stack, or a plain pop when `screen` itself is the second.
    static void popToSecondScreen(platform::ViewController &screen);
};
