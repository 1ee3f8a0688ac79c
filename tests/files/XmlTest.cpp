/*
 * Exercises writing an XmlElement tree to bytes with WriteXml and reading bytes back with ReadXml.
 * A read yields either a root or an error with a line, so the tests assert root before they look
 * into the tree. The first cases pin the output format and the round trip, the middle ones cover
 * blank text and refused input, and the last drives the optional filter that decides per element
 * what is kept.
 */
#include "files/Xml.h"

#include "files/Texts.h"

#include <gtest/gtest.h>

using namespace zolt;

TEST(Xml, WritesOneElementPerLineWithCrLfAndTwoSpaceIndent) {
    XmlElement root("R");
    // add returns a reference to the new child, so group is filled completely before root gets its
    // next child and is not used afterwards.
    XmlElement& group = root.add({"G"});
    group.add({"Empty"});
    group.add({"Text", "a<b>&c \"quoted\" 'single'\ttab"});
    root.add({"Leaf", "x"});
    EXPECT_EQ(WriteXml(root), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                         "<R>\r\n"
                                         "  <G>\r\n"
                                         "    <Empty></Empty>\r\n"
                                         "    <Text>a&lt;b&gt;&amp;c \"quoted\" 'single'\ttab</Text>\r\n"
                                         "  </G>\r\n"
                                         "  <Leaf>x</Leaf>\r\n"
                                         "</R>\r\n"));
}

TEST(Xml, ValuesSurviveARoundTripAndStayOnTheirLine) {
    // XML parsers turn a raw CR or CRLF into LF, so the two values with a CR come back intact only
    // if the writer escapes it.
    const QString values[] = {
        "  blanks around  ", "<PreL01-1,2>", "a & b", "line\r\nbreak", "cr\ronly", "Grüße 音", "\t", " ",
    };
    XmlElement root("R");
    for (const QString& v : values)
        root.add({"V", v});
    const QByteArray bytes = WriteXml(root);
    // Eight values give 2 + 8 + 1 = 11 newlines: the declaration, the opening R, one line per
    // value and the closing R. A raw line feed written inside a value would raise the count.
    EXPECT_EQ(bytes.count('\n'), 2 + qsizetype(std::size(values)) + 1) << "a value broke its line";
    const XmlReadResult read = ReadXml(bytes);
    ASSERT_TRUE(read.root) << read.error.toStdString();
    ASSERT_EQ(read.root->children.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(read.root->children[i].text, values[i]) << i;
}

TEST(Xml, LeavesOutCharactersXmlCannotCarry) {
    XmlElement root("R");
    // XML 1.0 allows neither U+0001 nor U+FFFF, even as a character reference, so the writer has
    // to drop them for the result to be readable at all.
    root.add({"V", QString("a") + QChar(0x01) + "b" + QChar(0xFFFF)});
    const XmlReadResult read = ReadXml(WriteXml(root));
    ASSERT_TRUE(read.root);
    EXPECT_EQ(read.root->children[0].text, "ab");
}

TEST(Xml, TextContentDropsBlankTextBetweenElementsOnly) {
    // A has no children, so its blanks are its value and stay. In B and D, which have children,
    // plain blank pieces go while blank CDATA stays: B joins " x ", "y" from its child C and the
    // CDATA blank into " x y ".
    const XmlReadResult read =
        ReadXml("<R>\n  <A>  </A>\n  <B> x <C>y</C> <![CDATA[ ]]></B>\n"
                "  <D> <![CDATA[ ]]>\t<![CDATA[ö]]> z <E/>\n</D>\n  <F>\n<G>é</G>\n</F>\n</R>");
    ASSERT_TRUE(read.root) << read.error.toStdString();
    const XmlElement& r = *read.root;
    ASSERT_EQ(r.children.size(), 4u);
    EXPECT_EQ(r.children[0].text, "  ");
    EXPECT_EQ(r.children[1].text, " x y ");
    EXPECT_EQ(r.children[2].text, QString::fromUtf8(" ö z "))
        << "blank pieces before the first child dropped";
    EXPECT_EQ(r.children[3].text, QString::fromUtf8("é"));
    EXPECT_EQ(r.firstNamed("B"), &r.children[1]);
    EXPECT_EQ(r.firstNamed("C"), nullptr) << "only direct children are found by name";
    // There are four children, so index 4 is one past the end and gives null.
    EXPECT_EQ(r.child(4), nullptr);
}

TEST(Xml, RefusesWhatIsNotWellFormed) {
    const char* cases[] = {
        "",
        "not xml at all",
        "<R><A></R>",
        "<R></R><S></S>",
        "<R>&undefined;</R>",
        "<R>&#1;</R>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><R>\xff\xfe</R>",
    };
    for (const char* c : cases) {
        // Empty input counts as a failure with a message too, not as an empty document.
        const XmlReadResult read = ReadXml(QByteArray(c));
        EXPECT_FALSE(read.root) << c;
        EXPECT_FALSE(read.error.isEmpty()) << c;
        // In the program's words, never the XML reader's.
        EXPECT_TRUE(read.where().startsWith("the text is not well-formed XML at line ") ||
                    read.where().startsWith("the file ends early at line ") ||
                    read.where().startsWith("unknown entity reference at line "))
            << c << ": " << read.where().toStdString();
    }
    EXPECT_EQ(ReadXml(QByteArray("<R>\n<A>\n")).where(), "the file ends early at line 3");
}

TEST(Xml, RefusesADocumentTypeBeforeExpandingOrFetchingItsEntities) {
    QByteArray laughs = "<!DOCTYPE R [<!ENTITY l0 \"hahahahahahahahahaha\">";
    // Each level names the one below it ten times, so expanding l9 would produce 10^9 copies of
    // l0. The test can finish only if the document is refused before that.
    for (int i = 1; i <= 9; ++i)
        laughs += QString("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "]><R><V>&l9;</V></R>";
    const QByteArray cases[] = {
        laughs,
        "<!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R><V>a&x;b</V></R>",
        "<!DOCTYPE R SYSTEM \"http://example.invalid/r.dtd\"><R><V>a</V></R>",
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE R [<!ENTITY x \"y\">]>\r\n<R><V>plain</V></R>",
        "<!DOCTYPE R><R/>",
    };
    for (const QByteArray& c : cases) {
        const XmlReadResult read = ReadXml(c);
        EXPECT_FALSE(read.root) << c.left(80).constData();
        EXPECT_EQ(read.error, filetexts::HasDocumentType) << read.error.toStdString();
        EXPECT_EQ(read.line, c.startsWith("<?xml") ? 2 : 1);
    }
}

TEST(Xml, RefusesDeepNestingInsteadOfFollowingIt) {
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const XmlReadResult read = ReadXml(deep);
    EXPECT_FALSE(read.root);
    QByteArray fine;
    // The limit is inclusive: exactly MaxXmlDepth nested elements still read.
    for (int i = 0; i < MaxXmlDepth; ++i)
        fine += "<a>";
    for (int i = 0; i < MaxXmlDepth; ++i)
        fine += "</a>";
    EXPECT_TRUE(ReadXml(fine).root);
}

TEST(Xml, AFilterKeepsTreesAndValuesAndReadsPastTheRest) {
    const QByteArray doc = "<R>\n"
                           "  <Junk><Deep><Deeper>lots of text</Deeper></Deep></Junk>\n"
                           "  <G>\n"
                           "    <V>one</V>\n"
                           "    <V> x <I>y<J>z</J></I> </V>\n"
                           "    <V>past the two read</V>\n"
                           "  </G>\n"
                           "</R>";
    std::vector<std::tuple<int, QString, int>> asked; // depth, name, children of the parent so far
    const XmlReadResult read = ReadXml(doc, [&](const XmlElement* parent, int depth, QStringView name) {
        // The root has no parent, which is recorded as -1. For the others the count covers only
        // children kept so far, so G still sees 0 after Junk was skipped.
        asked.emplace_back(depth, name.toString(), parent ? int(parent->children.size()) : -1);
        if (depth < 2) return name == QLatin1String("Junk") ? XmlKeep::Skip : XmlKeep::Tree;
        // The first two V see 0 and 1 children and are kept as values; the third sees 2 and is
        // skipped. The parent can be used unchecked here because only the root, at depth 0, lacks
        // one.
        return parent->children.size() < 2 ? XmlKeep::Value : XmlKeep::Skip;
    });
    ASSERT_TRUE(read.root) << read.error.toStdString();
    ASSERT_EQ(read.root->children.size(), 1u);
    const XmlElement& g = read.root->children[0];
    EXPECT_EQ(g.name, "G");
    ASSERT_EQ(g.children.size(), 2u);
    EXPECT_EQ(g.children[0].text, "one");
    EXPECT_EQ(g.children[1].text, " x yz"); // the blank after <I> lies between elements
    EXPECT_TRUE(g.children[1].children.empty());
    // Nothing inside a skipped element or a value is asked about.
    const std::vector<std::tuple<int, QString, int>> expected = {{0, "R", -1}, {1, "Junk", 0}, {1, "G", 0},
                                                                 {2, "V", 0},  {2, "V", 1},    {2, "V", 2}};
    EXPECT_EQ(asked, expected);

    // What is read past must still be well-formed, and is held to the nesting limit.
    auto skipAll = [](const XmlElement*, int depth, QStringView) {
        return depth == 0 ? XmlKeep::Tree : XmlKeep::Skip;
    };
    EXPECT_FALSE(ReadXml(QByteArray("<R><Junk><A></Junk></R>"), skipAll).root);
    QByteArray deep = "<R>";
    // These elements all lie within one skipped child of R, so the depth has to be counted even
    // where no tree is built.
    for (int i = 0; i < 2 * MaxXmlDepth; ++i)
        deep += "<a>";
    for (int i = 0; i < 2 * MaxXmlDepth; ++i)
        deep += "</a>";
    EXPECT_FALSE(ReadXml(deep + "</R>", skipAll).root);
}
