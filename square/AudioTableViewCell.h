#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/CustomButton.h"

#include <QPointer>

#include <functional>

class SquareResourceItem;

namespace platform {
class TableView;
}

// The row of every audio list of the square (60 points): the title, the count of plays and
// a round play button that carries the row's index path. Its views come from the layout
// "AudioTableViewCell".
class AudioTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static const QString kReuseIdentifier;   // "discoveryCell"
    static constexpr qreal kRowHeight = 60;

    // The cell the layout makes; null when the layout's last object is not an AudioTableViewCell.
    static AudioTableViewCell *discoveryCell();
    // A cell dequeued from `tableView` under kReuseIdentifier, else a new one.
    static AudioTableViewCell *discoveryCellWithTableView(platform::TableView *tableView);
    // (Re)installs the app's own "AudioTableViewCell" layout.
    static void registerDefaultLayout();

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *numberLabel() const { return m_numberLabel; }
    CustomButton *playButton() const { return m_playButton; }

    // Shows the item's title and count of plays; the play button carries `path` and runs
    // `play` with itself, the latest fill's action, so a reused cell plays its new row.
    void showResource(const SquareResourceItem &item, const platform::IndexPath &path,
                      std::function<void(CustomButton *)> play);

private:
    AudioTableViewCell();
    // What loading the layout finishes: the play button's round shape and pictures.
    void awakeFromNib();

    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_numberLabel;
    QPointer<CustomButton> m_playButton;
    std::function<void(CustomButton *)> m_play;
    bool m_playWired = false;
};
