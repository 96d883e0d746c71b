#pragma once

// What a host screen that embeds the early-education classroom sections takes over from
// them: the videos tapped (the item as the sections prepared it for the play history) and
// the sections' "更多" buttons ({"title": the section's name, "sectionNum": its category}).

#include <QVariantMap>

class EnlightenmentClassroomDelegate {
public:
    virtual ~EnlightenmentClassroomDelegate() = default;
    virtual void squareSelectItemWithDictionary(const QVariantMap &item) = 0;
    virtual void buttonAction(const QVariantMap &section) = 0;
};
