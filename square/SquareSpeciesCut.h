#pragma once

// The reply of "/rvq/resource_species" is no JSON document to us: the service writes a
// fixed-width lead-in, then the species as `{"code*name":[...]}` groups and `{"code*name":xx}`
// items, and the list screen takes it apart by position and by marker strings. This is that
// cut, as one pure function, checked at every step: a text of another shape gives nothing
// (the caller's empty-reply path), never a read past either end.
//
//   const auto groups = SquareSpeciesCut::groups(ResourceServiceRequest::readSpeciesText(body));
//   if (!groups) { /* "网络请求失败，请您重试" */ }
//
// Positions count UTF-16 units; only spaces and tabs are trimmed, line breaks stay.

#include <QList>
#include <QString>

#include <optional>

struct SquareSpeciesEntry {
    QString code; // passed on as "Resource_species_id"
    QString name; // shown
    bool operator==(const SquareSpeciesEntry &) const = default;
};

// A group from a grouped chunk: its own entry first, then its items. A flat item: one entry.
using SquareSpeciesGroup = QList<SquareSpeciesEntry>;

class SquareSpeciesCut {
public:
    static constexpr int kLeadInLength = 94;
    static constexpr int kClosingLength = 2;

    // The groups in reply order; nothing when the text has not the shape described above.
    static std::optional<QList<SquareSpeciesGroup>> groups(const QString &reply);

    // Spaces and tabs off both ends (QString::trimmed would take line breaks as well).
    static QString trimBlanks(const QString &text);
};
