/*
 * Feed answers the table's questions about count, cells and heights from the row number alone, so
 * two runs with the same row count scroll the same content. FeedTable holds the window and the
 * Feed, and its constructor leaves the table loaded and on screen.
 */
#pragma once

// A table of `rows` rows of different heights in a shown phone window, as the notice and moment
// feeds are: what the scrolling benchmarks move.

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>

#include <memory>

namespace benchsupport {

class Feed : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    explicit Feed(int rows) : m_rows(rows) {}
    int numberOfRows(platform::TableView &, int) override { return m_rows; }
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override
    {
        platform::TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("feed"));
        if (!cell)
            cell = new platform::TableViewCell(platform::TableViewCell::Style::Subtitle, QStringLiteral("feed"));
        // Both texts are set on every call, because a reused cell still carries those of its
        // earlier row.
        cell->textLabel()->setText(QStringLiteral("班级通知 %1").arg(path.row));
        cell->detailTextLabel()->setText(QStringLiteral("小一班 · 今天 08:%1").arg(path.row % 60));
        return cell;
    }
    std::optional<qreal> heightForRow(platform::TableView &, const platform::IndexPath &path) override
    {
        // Rows 0 to 4 give 0, 2, 4, 1, 3 and so heights 44, 80, 116, 62, 98; the pattern then
        // repeats, 400 points for five rows.
        return 44 + (path.row * 37 % 5) * 18;
    }

private:
    int m_rows;
};

struct FeedTable {
    std::unique_ptr<platform::Window> window;
    platform::TableView *table = nullptr;
    std::unique_ptr<Feed> feed;

    explicit FeedTable(int rows) : window(std::make_unique<platform::Window>()), feed(std::make_unique<Feed>(rows))
    {
        window->makeKeyAndVisible();
        table = new platform::TableView(QRectF(0, 64, 320, 504));
        table->setDataSource(feed.get());
        table->setDelegate(feed.get());
        window->addSubview(table);
        // Comes after the source and delegate are set, since the rows are asked of them.
        table->reloadData();
        QCoreApplication::processEvents();
    }
};

} // namespace benchsupport
