#pragma once

#include <QHash>
#include <QMetaType>

#include <compare>

namespace platform {

// Row (or item) of a table or collection view, by section and position inside it.
struct IndexPath {
    int section = 0;
    int row = 0;

    int item() const { return row; }
    static IndexPath forRow(int row, int section) { return IndexPath{section, row}; }
    static IndexPath forItem(int item, int section) { return IndexPath{section, item}; }

    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}

} // namespace platform

Q_DECLARE_METATYPE(platform::IndexPath)
