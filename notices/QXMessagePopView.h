#pragma once

// The long-press menu of a notice: a list of action titles centred on the screen over a
// clear background view; choosing a row reports its title once through selectBlock. The
// owner shows it in an overlay window and closes that on a tap of messagePopBgView.

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <QStringList>

#include <functional>

namespace platform {
class TableView;
}

class QXMessagePopView : public platform::View,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
    Q_OBJECT
public:
    using SelectBlock = std::function<void(const QString &title)>;
    static constexpr qreal kRowHeight = 40;

    explicit QXMessagePopView(const QRectF &frame = QRectF());

    // Lays the view out over the whole screen and lists the titles, in order.
    void initPopTable(const QStringList &titles);

    platform::View *messagePopBgView() const { return m_messagePopBgView; }
    platform::TableView *poptable() const { return m_poptable; }
    QStringList tableDataArr() const { return m_tableDataArr; }
    SelectBlock selectBlock() const { return m_selectBlock; }
    void setSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }

    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

private:
    platform::View *m_messagePopBgView = nullptr;
    platform::TableView *m_poptable = nullptr;
    QStringList m_tableDataArr;
    SelectBlock m_selectBlock;
};
