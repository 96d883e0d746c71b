#pragma once

// The resources of one category, one age group at a time: videos in a grid or audio in a
// table, nine to a page, switched by the age-group bar under the navigation bar and by the
// audio / video switch of the title view. A video plays in the movie player, an audio row
// (or its play button) opens the audio page; either enters the play history first.
//
//   auto *list = new SquareVedioListViewController();
//   list->setNextStringData(category);   // the category's species list
//   list->setIsVedio(true);
//   navigation->pushViewController(list, true);
//
// The paging, the one-fetch-at-a-time rule and the reply handling are the column pages';
// a switch cancels the running fetch and shows the emptied list at once, and a reply for
// another age group, kind or page is dropped.

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "square/SquareVedioRootViewController.h"

#include <QPointer>

class SquareVedioListViewController : public SquareVedioRootViewController {
    Q_OBJECT
public:
    static constexpr int kAgeButtonTag = 100; // + the age group's index

    explicit SquareVedioListViewController(QObject *parent = nullptr);

    QString nextStringData() const { return m_columnModel.ResourceSpeciesId; }
    void setNextStringData(const QString &species) { m_columnModel.ResourceSpeciesId = species; }
    void setIsVedio(bool isVedio) { m_isVedio = isVedio; }
    QString gradeId() const { return m_columnModel.gradeId; }
    platform::TableView *tbTableView() const { return tableView(); }
    platform::ImageView *topImageView() const { return m_topImageView; }

    void selectButton(platform::Control *sender);
    void typeSelectButton(platform::Control *sender);
    void searchButtonAction();
    void timeButtonAction();

    // A resource video in the movie player: straight from an address ending in "mp4"
    // (type 0), else downloaded progressively (type 2).
    static void pushMoviePlayer(platform::NavigationController *nav, const SquareResourceItem &item);

    void squareSelectItemWithDictionary(const SquareResourceItem &item) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    QRectF listFrame() const override;

private:
    QPointer<platform::ImageView> m_topImageView;
    QPointer<platform::ImageView> m_slider;
    QPointer<platform::ImageView> m_kindSwitch;
};
