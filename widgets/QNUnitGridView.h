#pragma once

#include "widgets/QNCalendarDate.h"
#include "widgets/QNUnitTileViewDelegate.h"

#include "platform/ui/View.h"

#include <QList>

#include <optional>

class QNCalendarLogic;
class QNUnitGridViewDataSource;
class QNUnitGridViewDelegate;
class QNUnitTileView;

// Unit types and alignment rules of the calendar views.
enum QNUnitType { QNUnitTypeMonth = 0, QNUnitTypeWeek = 1 };
enum QNAlignmentRule { QNAlignmentRuleTop = 0, QNAlignmentRuleBottom = 1 };

// One month (6 rows of 7 tiles) or one week (1 row) under a weekday bar. Its own calendar
// logic says which days the unit shows; the grid fills its tiles from that, tracks the
// selected tile and asks its data source for event counts.
class QNUnitGridView : public platform::View, public QNUnitTileViewDelegate {
    Q_OBJECT
public:
    QNUnitGridView(const QRectF &frame, int unitType, QWidget *parent = nullptr);
    ~QNUnitGridView() override;

    int unitType() const { return m_unitType; }
    QNUnitGridViewDelegate *delegate() const { return m_delegate; }
    // A new delegate may set the tile size.
    void setDelegate(QNUnitGridViewDelegate *delegate);
    QNUnitGridViewDataSource *dataSource() const { return m_dataSource; }
    // A new data source may hand over the weekday bar.
    void setDataSource(QNUnitGridViewDataSource *dataSource);

    const std::optional<QNCalendarDate> &selectedDate() const { return m_selectedDate; }
    // Moves the selection; refills when the day lies in another month (or week row).
    void setSelectedDate(const QNCalendarDate &date);

    double unitTileViewWidth() const { return m_tileWidth; }
    double unitTileViewHeight() const { return m_tileHeight; }
    platform::View *weekdaysBarView() const { return m_weekdaysBarView; }
    const QList<QNUnitTileView *> &monthTileViews() const { return m_monthTileViews; }
    const QList<QNUnitTileView *> &weekTileViews() const { return m_weekTileViews; }
    const QList<QNUnitTileView *> &tileViewsInSelectedUnit() const { return m_tileViewsInSelectedUnit; }
    QNUnitTileView *selectedUnitTileView() const { return m_selectedUnitTileView; }
    QNCalendarLogic *calendarLogic() const { return m_calendarLogic; }
    int monthTilesCount() const { return m_monthTilesCount; }
    int weekTilesCount() const { return m_weekTilesCount; }
    // How many fills have been asked for; a fill that answers an older request is dropped.
    quint64 fillGeneration() const { return m_generation; }

    void reloadTiles();
    void reloadEvents();
    void reloadEventsWithDate(const QNCalendarDate &date);
    void updateUnitGridViewWithDate(const QNCalendarDate &date);
    QNUnitTileView *unitTileViewByCalendarDate(const QNCalendarDate &date) const;

    void tappedInPreviousUnitOnUnitTileView(QNUnitTileView *tile) override;
    void tappedInSelectedUnitOnUnitTileView(QNUnitTileView *tile) override;
    void tappedInNextUnitOnUnitTileView(QNUnitTileView *tile) override;

private:
    const QList<QNUnitTileView *> &tiles() const;
    void buildTiles();
    void fill(const QList<QNCalendarDate> &previous, const QList<QNCalendarDate> &selected,
              const QList<QNCalendarDate> &following);
    void askEventsCount(QNUnitTileView *tile);

    int m_unitType;
    QNUnitGridViewDelegate *m_delegate = nullptr;
    QNUnitGridViewDataSource *m_dataSource = nullptr;
    std::optional<QNCalendarDate> m_selectedDate;
    double m_tileWidth = 0;
    double m_tileHeight = 0;
    platform::View *m_weekdaysBarView = nullptr;
    QList<QNUnitTileView *> m_monthTileViews;
    QList<QNUnitTileView *> m_weekTileViews;
    QList<QNUnitTileView *> m_tileViewsInSelectedUnit;
    QNUnitTileView *m_selectedUnitTileView = nullptr;
    QNCalendarLogic *m_calendarLogic = nullptr;
    int m_monthTilesCount = 0;
    int m_weekTilesCount = 0;
    bool m_tilesBuilt = false;
    quint64 m_generation = 0;
};
