#pragma once

// Species replies written from a model, the way the resource service writes them: a lead-in
// of exactly 94 characters that ends in "[", the groups with items, then the items that
// stand alone, then "]}". Every reply is valid JSON, so what it lists can be read back with
// a JSON reader and held against the list screen's cut of the same text.
//
//   testsupport::SpeciesReplyModel model = testsupport::SpeciesReplyModel::random(rng, 12);
//   const QString reply = model.write();
//   EXPECT_EQ(SquareSpeciesCut::groups(reply), testsupport::SpeciesReplyModel::readWithJson(reply));

#include "square/SquareSpeciesCut.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <optional>

namespace testsupport {

struct SpeciesReplyModel {
    struct Group {
        QString code;
        QString name;
        // Empty: the group stands alone as one item.
        QList<SquareSpeciesEntry> items;
    };
    QString parentId = QStringLiteral("T11,T012;");
    // Groups with items must come before those without; write() keeps the given order.
    QList<Group> groups;

    // `groupCount` groups, about two in three with one to five items, those first; names
    // of Chinese and Latin letters, digits and inner blanks, never a character the cut
    // takes for a marker.
    static SpeciesReplyModel random(QRandomGenerator &rng, int groupCount);

    QString write(QRandomGenerator *valueSource = nullptr) const;
    // The lead-in alone (94 characters).
    QString leadIn() const;
    // What a JSON reader finds in the reply: per element of its list, the key's code (before
    // the first "*") and name (after it), the element's list adding one entry per item.
    static std::optional<QList<SquareSpeciesGroup>> readWithJson(const QString &reply);
};

} // namespace testsupport
