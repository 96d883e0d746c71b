/*
 * Checks how XmlDocument parses bytes and answers lookups by element name and by XPath, where
 * std::nullopt stands for no answer. The first tests read well-formed and slightly irregular
 * replies, the next ones feed it broken or hostile input, and the last one moves a document
 * between objects. Lookups on an invalid document are made on purpose, since they must give
 * nullopt rather than fail.
 */
#include "platform/net/XmlDocument.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::XmlDocument;

using testsupport::soapReplyBody;

TEST(XmlDocumentTest, FindsTheResultWhateverItsNamespace)
{
    // The markup characters are escaped so that the JSON can stand as element text. Parsing undoes
    // this once: "a &lt; b" is read back as "a < b".
    const QByteArray escaped = QStringLiteral(
        R"({"ResultCode":0,"ResultMsg":"a &lt; b &amp;&amp; c &gt; d","ProvinceCode":"62000000","name":"张三"})").toUtf8();
    const XmlDocument doc(soapReplyBody("getProvinceCode", escaped));
    ASSERT_TRUE(doc.isValid());
    EXPECT_EQ(doc.firstElementNamed(QStringLiteral("getProvinceCodeResult")),
              QStringLiteral(R"({"ResultCode":0,"ResultMsg":"a < b && c > d","ProvinceCode":"62000000","name":"张三"})"));
    // Plain XPath does not see elements in a default namespace; a mapped prefix does.
    EXPECT_EQ(doc.stringForXPath(QStringLiteral("//getProvinceCodeResult")), std::nullopt);
    // The prefix need not occur in the document: only the namespace it maps to has to match.
    EXPECT_TRUE(doc.stringForXPath(QStringLiteral("//t:getProvinceCodeResult"),
                                   {{QStringLiteral("t"), QStringLiteral("http://tempuri.org/")}})
                    .has_value());
    // An XPath that yields a number comes back as its text.
    EXPECT_EQ(doc.stringForXPath(QStringLiteral("count(//*)")), QStringLiteral("4"));
    EXPECT_EQ(doc.firstElementNamed(QStringLiteral("missingResult")), std::nullopt);
}

TEST(XmlDocumentTest, ReadsDocumentsWithoutNamespacesAndWithUndeclaredPrefixes)
{
    // With two <a> elements the first one's text is the answer. Text around a CDATA section is
    // joined with it, so a, <b> and c give "a<b>c". The byte-order mark literal is split before
    // the "a" because a hex escape would otherwise take that letter as another digit.
    const struct {
        QByteArray xml;
        QString name;
        QString xpath;
        QString value;
    } cases[] = {
        {"<string xmlns=\"\">{\"result\":\"success\"}</string>", QStringLiteral("string"),
         QStringLiteral("//string"), QStringLiteral("{\"result\":\"success\"}")},
        {"<soap:Envelope noxml:soap=\"x\"><soap:Body><r><a>1</a><a>2</a></r></soap:Body></soap:Envelope>",
         QStringLiteral("a"), QStringLiteral("//a"), QStringLiteral("1")},
        {"<r><x>a<![CDATA[<b>]]>c</x></r>", QStringLiteral("x"), QStringLiteral("/r/x"), QStringLiteral("a<b>c")},
        // U+FEFF starting a text is a character of it, not a byte-order mark.
        {"<r><x>\xef\xbb\xbf" "a</x></r>", QStringLiteral("x"), QStringLiteral("/r/x"), QStringLiteral("\ufeffa")},
        {"\xef\xbb\xbf<r><x>&#xFEFF;&#xFEFF;</x></r>", QStringLiteral("x"), QStringLiteral("string(/r/x)"),
         QStringLiteral("\ufeff\ufeff")},
    };
    for (const auto &c : cases) {
        const XmlDocument doc(c.xml);
        ASSERT_TRUE(doc.isValid()) << c.xml.constData();
        EXPECT_EQ(doc.firstElementNamed(c.name), c.value) << c.xml.constData();
        EXPECT_EQ(doc.stringForXPath(c.xpath), c.value) << c.xml.constData();
    }
}

TEST(XmlDocumentTest, RejectsWhatIsNotXml)
{
    // The last entry does open an <a>, so a lookup that answered from a half-parsed tree would
    // show here.
    for (const QByteArray &bad : {QByteArray(), QByteArray("<html><body>Server Error</body>"),
                                  QByteArray("{\"code\":200}"), QByteArray("<a><b></a>")}) {
        const XmlDocument doc(bad);
        EXPECT_FALSE(doc.isValid()) << bad.constData();
        EXPECT_EQ(doc.firstElementNamed(QStringLiteral("a")), std::nullopt);
        EXPECT_EQ(doc.stringForXPath(QStringLiteral("//a")), std::nullopt);
    }
    // The document is valid this time, so the nullopt comes from the malformed expression alone.
    const XmlDocument doc("<a>1</a>");
    EXPECT_EQ(doc.stringForXPath(QStringLiteral("//[")), std::nullopt);
}

TEST(XmlDocumentTest, NeverLoadsExternalEntities)
{
    // One entity points to a local file and the other to a loopback address, so both kinds of
    // external source are tried.
    const QByteArray url = "file://" + testsupport::fixturePath(QStringLiteral("platform_net/secret.txt")).toUtf8();
    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY leak SYSTEM \"" + url
        + "\"><!ENTITY net SYSTEM \"http://127.0.0.1:9/x\">]><r><loginResult>[&leak;&net;]</loginResult></r>";
    const XmlDocument doc(xml);
    const auto value = doc.firstElementNamed(QStringLiteral("loginResult")).value_or(QString());
    // A missing result becomes empty text here, so refusing the whole document passes as well as
    // leaving the entities out.
    EXPECT_FALSE(value.contains(QStringLiteral("LOCAL-FILE-SECRET")));
    EXPECT_FALSE(doc.stringForXPath(QStringLiteral("string(/)")).value_or(QString()).contains(QStringLiteral("SECRET")));
}

TEST(XmlDocumentTest, RefusesExponentialEntityExpansion)
{
    // Each level holds ten references to the one below: e1 expands to 30 characters, e2 to 300,
    // and e9 would reach 3,000,000,000.
    QByteArray dtd = "<!ENTITY e0 \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        dtd += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            dtd += "&e" + QByteArray::number(level - 1) + ';';
        dtd += "\">";
    }
    const XmlDocument doc("<?xml version=\"1.0\"?><!DOCTYPE r [" + dtd + "]><r><a>&e9;</a></r>");
    // The bound lies between e4 with 30,000 characters and e5 with 300,000. A refused document
    // counts as size 0 and passes.
    EXPECT_LT(doc.firstElementNamed(QStringLiteral("a")).value_or(QString()).size(), 100000);
}

TEST(XmlDocumentTest, MovedDocumentKeepsItsContent)
{
    XmlDocument first("<a>1</a>");
    XmlDocument second(std::move(first));
    // The moved-from object is used on purpose: it must report itself invalid, and the assignment
    // below must make it usable again.
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(second.firstElementNamed(QStringLiteral("a")), QStringLiteral("1"));
    first = std::move(second);
    EXPECT_EQ(first.stringForXPath(QStringLiteral("/a")), QStringLiteral("1"));
}
