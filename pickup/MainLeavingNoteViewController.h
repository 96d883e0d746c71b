#pragma once

// One leave note: its range over its reason. Opened from a leave-note list it can be
// edited (the bar's button opens the update form) and deleted ("删除假条", no question
// asked); opened from a pick-up event of a child on leave it only shows the note. It shows
// the values its opener set and never reloads them.

#include "core/UniversalViewController.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {
class Button;
class Label;
class TextView;
} // namespace platform

class MainLeavingNoteViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit MainLeavingNoteViewController(QObject *parent = nullptr);

    // A detail of a list's note (editable) and of a pick-up event on leave (read-only).
    static MainLeavingNoteViewController *fromRecord(const QVariantMap &record);
    static MainLeavingNoteViewController *fromPickUpEvent(const QVariantMap &event);

    // The bar's edit button: the update form with this note's values.
    void editAction();
    // "删除假条".
    void deleteButtonAction();

    QString startTime;
    QString endTime;
    QString contentStr;
    // The note's "pkid" as the server sent it; null when opened from a pick-up event.
    QVariant leaveId;
    bool formPickViewCotrol = false;

    platform::Label *timeLabel = nullptr;
    platform::TextView *textView = nullptr;
    platform::Button *deleteButton = nullptr;

protected:
    void viewDidLoad() override;
};
