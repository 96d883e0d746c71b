#pragma once

// Loading a table cell whose views come from a named layout, and reusing it from a table.

#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <QRectF>
#include <QString>

namespace LayoutCell {

// The cell the layout `name` makes, installing the app's own layout first when none is
// registered under that name; null when the layout's last object is not a T.
template <class T>
T *load(const QString &name, void (*registerDefault)())
{
    platform::LayoutRegistry &registry = platform::LayoutRegistry::shared();
    if (!registry.contains(name))
        registerDefault();
    platform::View *root = registry.load(name, nullptr);
    auto *cell = qobject_cast<T *>(root);
    if (!cell)
        delete root;
    return cell;
}

// A grid cell built from its layout in place of a cell made with `frame`: the cell the
// layout `name` makes, placed at `frame` when one is given; null when the layout's object
// is not a T.
template <class T>
T *loadWithFrame(const QString &name, void (*registerDefault)(), const QRectF &frame)
{
    T *cell = load<T>(name, registerDefault);
    if (cell && !frame.isEmpty())
        cell->setFrame(frame);
    return cell;
}

// A T dequeued from `tableView` under `identifier`, else `make()`.
template <class T, class Make>
T *dequeueOr(platform::TableView *tableView, const QString &identifier, Make make)
{
    if (tableView) {
        if (auto *reused = qobject_cast<T *>(tableView->dequeueReusableCell(identifier)))
            return reused;
    }
    return make();
}

} // namespace LayoutCell
