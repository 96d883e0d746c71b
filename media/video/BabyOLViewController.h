#pragma once

// "宝宝在线": the cameras of the current class. A tap plays a camera: type 1 in the video
// screen (its device id is a page), type "8" as an in-app web page at the address the
// server gives, every other type in the live player. The list follows a class or child
// switch.

#include "core/UniversalViewController.h"
#include "platform/ui/GridViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace platform {
class GridView;
}

class BabyOLViewController : public UniversalViewController, public platform::GridViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowImageTag = 10000;
    static constexpr int kRowLabelTag = 10001;

    explicit BabyOLViewController(QObject *parent = nullptr);
    ~BabyOLViewController() override;

    QVariantList gridArray() const { return m_gridArray; }
    QString titleString() const { return m_titleString; }
    QString rtspUrlString() const { return m_rtspUrlString; }
    platform::GridView *gridView() const;

    void getDataFromServer();
    void getUrlFromServer(const QVariantMap &camera);
    void playVideoWithUrl();
    void didTapCamera(const QVariantMap &camera);

    // platform::GridViewDelegate
    int numberOfColumns(platform::GridView &grid) override;
    int numberOfCells(platform::GridView &grid) override;
    qreal widthForColumn(platform::GridView &grid, int column) override;
    qreal heightForRow(platform::GridView &grid, int row) override;
    platform::CollectionViewCell *cellFor(platform::GridView &grid, int row, int column) override;
    void didSelect(platform::GridView &grid, int row, int column) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void classesSwitch();

    QVariantList m_gridArray;
    QString m_titleString;
    QString m_rtspUrlString;
    QPointer<platform::GridView> m_grid;
};
