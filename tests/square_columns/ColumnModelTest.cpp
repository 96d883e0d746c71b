// The age-group column record, filled through the tolerant text converter.
#include "square/ZGColumnModel.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(ZGColumnModelJson, EachFieldReadsItsKeyAsText)
{
    struct Case {
        const char *json;
        QString name, gradeId, type, species;
    } cases[] = {
        {R"({"name": "1-3岁", "gradeId": "G02", "type": "1", "ResourcesId": "T11,T028,T0113;"})",
         QStringLiteral("1-3岁"), QStringLiteral("G02"), QStringLiteral("1"), QStringLiteral("T11,T028,T0113;")},
        // Numbers become their decimal text, nulls and missing keys "".
        {R"({"name": null, "gradeId": 17, "type": 0})", QString(), QStringLiteral("17"), QStringLiteral("0"), QString()},
        // The species list is read from "ResourcesId" only.
        {R"({"ResourceSpeciesId": "T0100", "name": ["x"], "type": {"a": 1}})", QString(), QString(), QString(), QString()},
        {R"([1, 2])", QString(), QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        const ZGColumnModel column = ZGColumnModel::initWithJson(QJsonDocument::fromJson(c.json).toVariant());
        EXPECT_EQ(column.name, c.name) << c.json;
        EXPECT_EQ(column.gradeId, c.gradeId) << c.json;
        EXPECT_EQ(column.type, c.type) << c.json;
        EXPECT_EQ(column.ResourceSpeciesId, c.species) << c.json;
    }
}
