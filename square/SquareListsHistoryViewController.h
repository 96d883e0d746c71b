#pragma once

// Recently played ("最近播放"): for now its title and an empty state; the audio and video
// lists of the play history come with the screen's own work.

#include "widgets/EmptyStateViewController.h"

class SquareListsHistoryViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit SquareListsHistoryViewController(QObject *parent = nullptr);
};
