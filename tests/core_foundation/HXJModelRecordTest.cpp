/*
 * Fills the Kit records from JSON replies and checks their fields, property tables and text dumps.
 * Replies arrive as decoded variants, as parsed Qt objects or as raw bytes, and the three routes
 * must leave a record in the same state, even after several replies in turn. Two routes are
 * compared mostly through description(), which writes out a record's properties and nested
 * records. The remaining tests cover which field wins a shared key, declarations that are refused
 * with HXJModelException, and the exact layout of the dump.
 */
#include "JsonSupport.h"
#include "TestRecords.h"

#include "core/foundation/HXJModelException.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>

namespace {

TEST(HXJModelRecord, FillsEveryKindOfPropertyFromAReply)
{
    KitChild child;
    // Many values come in a kind other than the field's, such as a number for PKID and texts for
    // active and big, so filling has to convert as well as copy.
    child.fillWithJsonDict(decodeJson(R"({
        "PKID": 7, "active": "yes", "small": "70000", "medium": 12.7, "big": "9000000000",
        "ratio": "0.5", "score": 2, "nick": null,
        "tags": ["a", null], "editableTags": ["b", null],
        "extra": {"n": null}, "editableExtra": {"n": null},
        "toys": [{"name": "ball", "count": "3"}, "text", null, {"name": "kite"}],
        "editableToys": [{"name": "drum"}],
        "favourite": {"name": "bear", "count": 1},
        "unmapped": "ignored"
    })"));
    EXPECT_EQ(child.PKID, QStringLiteral("7"));
    EXPECT_TRUE(child.active);
    // The text 70000 does not fit 16 bits and keeps its low bits: 70000 - 65536 = 4464.
    EXPECT_EQ(child.small, 4464);
    EXPECT_EQ(child.medium, 12);
    EXPECT_EQ(child.big, 9000000000LL);
    EXPECT_FLOAT_EQ(child.ratio, 0.5f);
    EXPECT_DOUBLE_EQ(child.score, 2.0);
    EXPECT_EQ(child.nickname, QString());
    // The comparison above would also accept a null QString. A JSON null must leave an empty text
    // that is not null.
    EXPECT_FALSE(child.nickname.isNull());

    // Plain containers keep nulls; the mutable ones get a deep mutable copy.
    ASSERT_EQ(child.tags.size(), 2);
    EXPECT_EQ(child.tags[1].metaType().id(), QMetaType::Nullptr);
    // The mutable containers are optionals, so each must be known to hold a value before it is
    // read.
    ASSERT_TRUE(child.editableTags.has_value());
    EXPECT_EQ(child.editableTags->at(1).metaType().id(), QMetaType::QString);
    EXPECT_EQ(child.extra.value(QStringLiteral("n")).metaType().id(), QMetaType::Nullptr);
    EXPECT_EQ(child.editableExtra->value(QStringLiteral("n")).metaType().id(), QMetaType::QString);

    // Entries of a record list that are not objects are skipped.
    ASSERT_EQ(child.toys.size(), 2);
    EXPECT_EQ(child.toys[0]->name, QStringLiteral("ball"));
    EXPECT_EQ(child.toys[0]->count, 3);
    // The reply lists four entries, but the text and the null between the two objects are dropped,
    // so the kite moves up from index 3 to index 1.
    EXPECT_EQ(child.toys[1]->name, QStringLiteral("kite"));
    ASSERT_TRUE(child.editableToys.has_value());
    ASSERT_EQ(child.editableToys->size(), 1);
    ASSERT_TRUE(child.favourite);
    EXPECT_EQ(child.favourite->name, QStringLiteral("bear"));
}

TEST(HXJModelRecord, MistypedValuesGiveNeutralValuesAndAbsentKeysKeepTheirs)
{
    KitChild child;
    child.fillWithJsonDict(decodeJson(R"({"PKID": "A1", "medium": 5, "toys": [{}], "favourite": {}})"));
    // Each key here carries the wrong kind for its field, which resets what the first reply set. A
    // wrong value thus counts as a value, unlike an absent key.
    child.fillWithJsonDict(decodeJson(R"({"medium": "x", "toys": {"name": "no list"},
                                          "favourite": [1], "editableTags": "no list"})"));
    EXPECT_EQ(child.PKID, QStringLiteral("A1")) << "a key absent from the second reply keeps its value";
    EXPECT_EQ(child.medium, 0);
    EXPECT_TRUE(child.toys.isEmpty());
    EXPECT_FALSE(child.favourite);
    EXPECT_FALSE(child.editableTags.has_value()) << "a mistyped list is nil, not an empty list";

    const KitChild before = child;
    // Keys match by exact case, so "pkid" does not touch PKID.
    child.fillWithJsonDict(decodeJson(R"({"other": 1, "pkid": "case matters"})"));
    // A reply whose top level is not an object fills nothing, and neither does an invalid variant.
    child.fillWithJsonDict(decodeJson("[1, 2]"));
    child.fillWithJsonDict(QVariant());
    EXPECT_EQ(child.PKID, before.PKID);
    EXPECT_EQ(child.medium, before.medium);
}

// Filling from Qt's parsed objects skips the variant copy of the reply; every value must come
// out as it does through the decoded variants, replies applied in turn included.
TEST(HXJModelRecord, ParsedObjectsFillExactlyAsDecodedVariants)
{
    // Each row holds two replies for the same record, so the second tests overwriting and keeping.
    // Several numbers sit at the edge of a type: -2147483649 is one below the 32-bit range,
    // 9223372036854775807 is the largest 64-bit integer, and 1e-50 is too small for a float.
    const char *replies[][2] = {
        {R"({"PKID": 7, "active": "yes", "small": "70000", "medium": 12.7, "big": "9000000000",
             "ratio": "0.5", "score": 2, "nick": null, "tags": ["a", null, {"b": [null]}],
             "editableTags": ["b", null, [null]], "extra": {"n": null, "m": [1.5]}, "editableExtra": {"n": null},
             "toys": [{"name": "ball", "count": "3"}, "text", null, [], {"name": "kite", "count": 1e3}],
             "editableToys": [{"name": "drum"}], "favourite": {"name": "bear", "count": true}, "unmapped": "x"})",
         R"({"medium": "x", "toys": {"name": "no list"}, "favourite": [1], "editableTags": "no list",
             "editableToys": null, "PKID": 1.25, "big": -9.9e30, "score": "  -3.5e2xyz", "active": 0.0})"},
        {R"({"PKID": "A1", "medium": 5, "toys": [{}], "favourite": {}, "ratio": 1e-50, "small": -1})",
         R"({"other": 1, "pkid": "case matters", "big": 9223372036854775807, "medium": -2147483649})"},
        {R"({"PKID": true, "active": "  +0009", "tags": [], "extra": {}, "editableToys": []})",
         R"({"nick": "n", "favourite": null, "tags": null, "extra": "no map", "toys": []})"},
    };
    for (const auto &pair : replies) {
        // One record per route lives through both replies of a pair. Making new ones for each
        // reply would hide differences in what is kept.
        KitChild fromVariants, fromObject, fromWrappedDocument;
        for (const char *reply : pair) {
            const QJsonDocument document = QJsonDocument::fromJson(reply);
            // Guards the test data: a typing slip in a literal would otherwise give three
            // untouched records that agree.
            ASSERT_TRUE(document.isObject()) << reply;
            fromVariants.fillWithJsonDict(document.toVariant());
            fromObject.fillWithJsonObject(document.object());
            // Here the variant holds the parsed document itself and not a map, and
            // fillWithJsonDict must accept that form too.
            fromWrappedDocument.fillWithJsonDict(QVariant::fromValue(document));
        }
        EXPECT_EQ(fromObject.description(), fromVariants.description()) << pair[0];
        EXPECT_EQ(fromWrappedDocument.description(), fromVariants.description()) << pair[0];
    }
    KitChild emptyText;
    emptyText.fillWithJsonObject(QJsonDocument::fromJson(R"({"nick": "", "PKID": null})").object());
    // Null and empty texts can look alike in a dump, so this difference is checked directly on the
    // fields.
    EXPECT_FALSE(emptyText.nickname.isNull()) << "an empty text is still a text";
    EXPECT_FALSE(emptyText.PKID.isNull());
}

// A reply's bytes are read straight into records when they are plain JSON and through Qt's
// parser otherwise; either way the records must come out as from the parsed object, a
// refused reply must fill nothing, and replies applied in turn must add up the same.
TEST(HXJModelRecord, RepliesReadFromBytesFillExactlyAsParsedObjects)
{
    // Seventy nested arrays are used in two ways below: inside a text, where the brackets are mere
    // characters, and as the value of tags, where they are real nesting.
    const QByteArray deep = QByteArray(70, '[') + QByteArray(70, ']');
    // Each inner list is a sequence of replies applied in order to one pair of records, so a later
    // reply also shows whether an earlier one left the right state.
    const QList<QList<QByteArray>> childReplies = {
        // Escapes in texts and keys, texts beyond ASCII.
        {R"({"PK\u0049D": "a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00", "nick": "日本語", "note": "", "tags": ["\u4e2d", "x\\"]})"},
        // Numbers of every form, integers beyond 64 bits, into every kind of field.
        {R"({"big": -0, "medium": 1.5e2, "score": -0.0, "ratio": 1E-3, "small": 99999999999999999999,
             "PKID": 12345678901234567890, "active": 2.5e-1, "nick": -12.50,
             "tags": [1, -1, 0.5, 1e2, -0.0, 1.5e2, 1e19, true, false, null, "", {}, []],
             "extra": {"k": 9223372036854775807, "whole": 2.0E1, "nought": -0.0}})",
         R"({"PKID": -9223372036854775808, "big": 1e19, "medium": "  42abc", "score": "2.5e1", "nick": true})"},
        // Repeated keys keep the last value; skipped values hold every kind of bracket and quote.
        {R"({"PKID": "first", "PKID": "second", "toys": [{"name": "a", "name": "b"}, 7, {"count": "3"}],
             "unmapped": {"a": [1, {"b": "}]\"{["}], "c": null, "d": [[], {}]}, "favourite": {"name": "f", "x": [1]}})",
         R"({"favourite": "no record", "toys": null, "editableToys": [{"name": "e"}, []], "editableTags": [null, [null]],
             "editableExtra": {"n": null, "l": [null]}})"},
        {" \t\r\n{ \"PKID\" : \"spaced\" , \"tags\" : [ 1 , 2 ] } \n", "{}"},
        // Left to Qt's parser: NUL and lone surrogates in texts, lax and refused numbers,
        // control characters, broken UTF-8, deep nesting, and what is not one object.
        {R"({"PKID": "nul\u0000"})", R"({"nick": "\ud800"})", R"({"medium": 1.})", R"({"score": 1e400})",
         R"({"score": 1e-400})", R"({"score": 4.9e-324})", R"({"medium": 01})", "{\"PKID\": \"x\x01y\"}"},
        {"{\"PKID\": \"ok\"}", "{\"nick\": \"\xff\"}", "{\"nick\": \"\xed\xa0\x80\"}", "{\"note\": \"" + deep + "\"}",
         "{\"tags\": " + deep + ", \"PKID\": \"deep\"}"},
        {R"({"PKID": "kept"})", R"([{"PKID": "array"}])", R"({"PKID": "trailing"} x)", "", R"({"PKID": "cut")",
         R"({"PKID" "no colon"})", R"({"PKID": "a",})", R"("text")"},
    };
    for (const QList<QByteArray> &replies : childReplies) {
        KitChild fromBytes, fromObject;
        for (const QByteArray &reply : replies) {
            const QJsonDocument document = QJsonDocument::fromJson(reply);
            // The return value tells whether the reply was accepted, and it must match Qt's view
            // of whether the bytes hold one object. An array around an object is refused, for
            // example.
            EXPECT_EQ(fromBytes.fillWithJsonBytes(reply), document.isObject()) << reply.constData();
            // A refused reply is not applied to fromObject, so anything fromBytes had already
            // stored would show up in the comparison. In the reply cut off after "cut", PKID has a
            // complete value before the missing brace is noticed, yet the record must still say
            // "kept".
            if (document.isObject())
                fromObject.fillWithJsonObject(document.object());
        }
        EXPECT_EQ(fromBytes.description().toStdString(), fromObject.description().toStdString()) << replies.first().constData();
        // The dump is only text, so the free-form containers are also compared as variants.
        EXPECT_TRUE(sameJsonVariant(fromBytes.tags, fromObject.tags)) << replies.first().constData();
        EXPECT_TRUE(sameJsonVariant(fromBytes.extra, fromObject.extra)) << replies.first().constData();
    }

    // Two keys fill one field: the parsed object fills in key order, whatever order the
    // reply lists them in, nested records included.
    for (const char *reply : {R"({"title": "T", "name": "N", "children": [{"title": "t", "name": "n"}]})",
                              R"({"name": "N", "title": "T", "children": [{"name": "n", "title": "t", "title": "u"}]})"}) {
        // New records for each reply, since values left by the first listing order could hide a
        // mistake in the second.
        KitAliased fromBytes, fromObject;
        ASSERT_TRUE(fromBytes.fillWithJsonBytes(reply));
        fromObject.fillWithJsonObject(QJsonDocument::fromJson(reply).object());
        EXPECT_EQ(fromBytes.description().toStdString(), fromObject.description().toStdString()) << reply;
        // Both "name" and "title" fill this field. In key order "title" comes later and wins, even
        // in the first reply, where "name" is listed last.
        EXPECT_EQ(fromBytes.name, QStringLiteral("T"));
    }
}

TEST(HXJModelRecord, TableTieBreaksFavourTheLevelNearestTheBase)
{
    // The key "title" is mapped at the base and again in the derived class, and "same" is mapped
    // twice at one level. Only the winning field is filled, and the loser stays empty.
    auto record = HXJModel::initWithJsonDict<KitDerived>(decodeJson(R"({"title": "T", "same": "S"})"));
    EXPECT_EQ(record->baseTitle, QStringLiteral("T"));
    EXPECT_TRUE(record->derivedTitle.isEmpty());
    EXPECT_TRUE(record->first.isEmpty());
    EXPECT_EQ(record->second, QStringLiteral("S")) << "at one level the later declaration wins";

    const auto infos = HXJModel::modelInfos();
    ASSERT_TRUE(infos.contains(QStringLiteral("KitDerived")));
    const auto table = infos.value(QStringLiteral("KitDerived"));
    // Four mapped fields share two keys, and the table keeps one entry per key.
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("title")).name(), QStringLiteral("baseTitle"));
    // var() is the property name with an underscore in front.
    EXPECT_EQ(table.value(QStringLiteral("title")).var(), QStringLiteral("_baseTitle"));
}

TEST(HXJModelRecord, AClassThatMapsNothingIsLeftAlone)
{
    KitEmpty record;
    record.fillWithJsonDict(decodeJson(R"({"untouched": "changed"})"));
    // The reply does hold a key spelled like the field, but without a mapping the name alone has
    // no effect.
    EXPECT_EQ(record.untouched, QStringLiteral("kept"));
    EXPECT_TRUE(KitEmpty::staticModelClass().propertyTable().isEmpty());

    // The base class can be filled and dumped without error, but unlike KitEmpty it never gets an
    // entry among the model infos.
    HXJModel base;
    base.fillWithJsonDict(decodeJson(R"({"a": 1})"));
    EXPECT_TRUE(base.description().isEmpty());
    EXPECT_FALSE(HXJModel::modelInfos().contains(QStringLiteral("HXJModel")));
    // Looking up a missing key would also yield an empty table, so the entry's presence must be
    // established before the next check means anything.
    ASSERT_TRUE(HXJModel::modelInfos().contains(QStringLiteral("KitEmpty")));
    EXPECT_TRUE(HXJModel::modelInfos().value(QStringLiteral("KitEmpty")).isEmpty());
}

TEST(HXJModelRecord, ModelTableRecordsTheNestedClass)
{
    // The table is keyed by the JSON key and not by the field name, which is why nickname is
    // looked up as "nick".
    const auto &table = KitChild::staticModelClass().propertyTable();
    const HXJModelPropertyInfo toys = table.value(QStringLiteral("editableToys"));
    EXPECT_EQ(toys.type(), HXJModelPropertyTypeMutableModelArray);
    // The class name is a C string, so its characters must be compared and not its address.
    EXPECT_STREQ(toys.modelClassName(), "KitToy");
    // Comparing addresses works because a class hands out the same class object on each call.
    EXPECT_EQ(toys.modelClass(), &KitToy::staticModelClass());
    EXPECT_EQ(table.value(QStringLiteral("favourite")).type(), HXJModelPropertyTypeModel);
    EXPECT_EQ(table.value(QStringLiteral("nick")).type(), HXJModelPropertyTypeMutableString);
    EXPECT_EQ(table.value(QStringLiteral("small")).type(), HXJModelPropertyTypeInt16);
    EXPECT_FALSE(table.contains(QStringLiteral("note")));
}

struct RefusalCase {
    const char *label;
    // Runs the one operation that must throw. Wrapping it in a function delays it until the try
    // block.
    std::function<void()> use;
    // The complete expected message: the exception name, then the property and its type code in
    // brackets.
    QString reason;
};

TEST(HXJModelRecord, UnsupportedDeclarationsAreRefusedAtEveryUse)
{
    // The refusal does not depend on the data, since the foreign list is refused even for an empty
    // map and the last case only asks for the class object. Filling and dumping the dated record
    // must give the same reason.
    const RefusalCase cases[] = {
        {"date field", [] { KitDated().fillWithJsonDict(decodeJson(R"({"when": 1})")); },
         QStringLiteral("Unsupport HXJModel Type (when, T@\"QDateTime\")")},
        {"date field, dump", [] { (void)KitDated().description(); },
         QStringLiteral("Unsupport HXJModel Type (when, T@\"QDateTime\")")},
        {"list of a foreign class", [] { KitForeignList().fillWithJsonDict(QVariantMap()); },
         QStringLiteral("Unsupport HXJModel Type (things, T@\"QList<std::shared_ptr<KitPlainThing> >\")")},
        {"code the field cannot hold", [] { (void)KitMisdeclared::staticModelClass(); },
         QStringLiteral("Unsupport HXJModel Type (count, Tint)")},
    };
    for (const auto &c : cases) {
        // The second attempt makes sure that a failed first use is not remembered as a finished
        // table, which would let the next use through.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.use();
                // Reached only when nothing was thrown. It records a failure without leaving the
                // test, so the remaining cases still run.
                ADD_FAILURE() << c.label << ": no refusal";
            } catch (const HXJModelException &e) {
                EXPECT_EQ(e.name(), QStringLiteral("Unsupport HXJModel Type")) << c.label;
                EXPECT_EQ(e.reason(), c.reason) << c.label;
            }
        }
    }
    // A refused class must not leave a partial entry among the model infos.
    EXPECT_FALSE(HXJModel::modelInfos().contains(QStringLiteral("KitDated")));
}

TEST(HXJModelRecord, DumpListsPropertiesWithNestedRecordsIndented)
{
    KitDump record;
    record.fillWithJsonDict(decodeJson(R"({"Title": "a\nb", "Best": {"name": "x", "count": 1},
                                           "Toys": [{"name": "y", "count": 2}]})"));
    // note has no mapping, so it is set by hand. It shows that the dump also covers such
    // properties, on a line marked " P" without type or map.
    record.note = QStringLiteral("n");
    // Mapped properties are marked "JP". A nested record is written one tab deeper, and each
    // record in a list is preceded by a line with a dash. The title holds a real line break,
    // because the JSON escape has been decoded, and at level 0 its second line gets no tab.
    const QString expected = QStringLiteral(
        "\nJP name:title type:HXJModelPropertyTypeString map:Title value:a\nb"
        "\nJP name:best type:HXJModelPropertyTypeModel map:Best value:"
        "\n\tJP name:name type:HXJModelPropertyTypeString map:name value:x"
        "\n\tJP name:count type:HXJModelPropertyTypeInt32 map:count value:1"
        "\nJP name:toys type:HXJModelPropertyTypeModelArray map:Toys value:"
        "\n\t-"
        "\n\tJP name:name type:HXJModelPropertyTypeString map:name value:y"
        "\n\tJP name:count type:HXJModelPropertyTypeInt32 map:count value:2"
        "\n P name:note value:n");
    EXPECT_EQ(record.description(), expected);

    QString indented;
    KitToy toy;
    toy.name = QStringLiteral("p\nq");
    // At level 2 every line starts with two tabs, and the break inside a value is indented as
    // well, so "q" lines up under its property. count was never set and shows its default of 0.
    toy.descriptionWithBuffer(indented, 2);
    EXPECT_EQ(indented, QStringLiteral("\n\t\tJP name:name type:HXJModelPropertyTypeString map:name value:p\n\t\tq"
                                       "\n\t\tJP name:count type:HXJModelPropertyTypeInt32 map:count value:0"));
}

} // namespace
