#pragma once

// The action row of the user's own lists (my moments, my album): share, comment and delete
// on the shared footer cell, the praise button hidden. The buttons find their post through
// the row's index path when tapped, so a reused cell needs no new targets.
//
//   return OwnListActionRow::cell(table, path, m_actions, m_postDeletion);

#include "platform/ui/IndexPath.h"

class HappyTimeFeedActions;
class OwnPostDeletion;
class UniversalFooterCell;

namespace platform {
class TableView;
}

class OwnListActionRow {
public:
    OwnListActionRow() = delete;

    static const char *const kIdentifier;   // "UniversalFooterCell"

    static UniversalFooterCell *cell(platform::TableView &table, const platform::IndexPath &path,
                                     HappyTimeFeedActions *actions, OwnPostDeletion *deletion);
};
