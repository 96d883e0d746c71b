#pragma once

#include "platform/ui/IndexPath.h"

#include <QString>

#include <optional>

namespace platform {

class TableView;
class TableViewCell;
class View;

// What a table asks about the look of its rows and tells about touches and scrolling. An
// empty optional means "the table's own default".
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual std::optional<qreal> heightForRow(TableView &table, const IndexPath &path) { return std::nullopt; }
    virtual std::optional<qreal> heightForHeader(TableView &table, int section) { return std::nullopt; }
    virtual std::optional<qreal> heightForFooter(TableView &table, int section) { return std::nullopt; }
    // Header and footer views: made for each showing; the table deletes them once they
    // leave the screen. nullptr shows the section's title, if any.
    virtual View *viewForHeader(TableView &table, int section) { return nullptr; }
    virtual View *viewForFooter(TableView &table, int section) { return nullptr; }
    virtual void willDisplayCell(TableView &table, TableViewCell &cell, const IndexPath &path) {}

    virtual void didSelectRow(TableView &table, const IndexPath &path) {}
    virtual void didDeselectRow(TableView &table, const IndexPath &path) {}
    virtual QString titleForDeleteConfirmation(TableView &table, const IndexPath &path) { return QStringLiteral("删除"); }

    virtual void didScroll(TableView &table) {}
    virtual void willBeginDragging(TableView &table) {}
    virtual void didEndDragging(TableView &table, bool willDecelerate) {}
    virtual void didEndDecelerating(TableView &table) {}
};

} // namespace platform
