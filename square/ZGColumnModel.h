#pragma once

// One age-group page of the column pages: its title, its age-group code, video or audio, and
// the category it lists. A plain record, filled from a dictionary through the tolerant text
// converter, so a missing or mistyped value reads "" and a number its decimal text.

#include <QString>
#include <QVariant>

class ZGColumnModel {
public:
    ZGColumnModel() = default;
    // Keys "name", "gradeId", "type" and "ResourcesId" (for ResourceSpeciesId).
    static ZGColumnModel initWithJson(const QVariant &dict);

    QString name;
    // Sent as "GradeId".
    QString gradeId;
    // "1" video, "0" audio.
    QString type;
    // The category's species list, sent as "ResourceSpeciesId".
    QString ResourceSpeciesId;
};
