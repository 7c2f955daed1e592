/*
 * Checks the XML helpers on small pugixml documents: adding attributes, creating elements,
 * collecting text, converting line ends and escaping. The helper object is const throughout;
 * changes go into the document passed to it, and results are compared as serialized text or plain
 * strings.
 */
#include "utilities/XMLShared.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>

namespace {

QString serialized(const pugi::xml_node& node)
{
    // Raw format adds no indentation or line breaks, so a test can compare the whole output with
    // one literal.
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

QStringList attributeNames(pugi::xml_node node)
{
    QStringList names;
    for (pugi::xml_attribute a : node.attributes())
        names.append(QString::fromUtf8(a.name()));
    return names;
}

TEST(XMLSharedTest, AddAttributeKeepsTheOrderOfAttributes)
{
    const XMLShared xml;
    pugi::xml_document doc;
    pugi::xml_node item = doc.append_child("item");
    for (const char* name : {"index", "name", "arity"})
        xml.AddAttribute(doc, item, name, "0");

    // The name is already there, so its value is replaced in place and it stays second of three; a
    // new name goes to the end.
    const pugi::xml_attribute replaced = xml.AddAttribute(doc, item, "name", "Addition");
    EXPECT_STREQ(replaced.value(), "Addition");
    xml.AddAttribute(doc, item, "selected", "1");
    EXPECT_EQ(attributeNames(item), QStringList({"index", "name", "arity", "selected"}));

    // The order survives saving and loading.
    pugi::xml_document reloaded;
    ASSERT_TRUE(reloaded.load_string(serialized(doc).toUtf8().constData()));
    EXPECT_EQ(attributeNames(reloaded.child("item")), attributeNames(item));
    EXPECT_STREQ(reloaded.child("item").attribute("name").value(), "Addition");
}

TEST(XMLSharedTest, CreateNodeMakesAnElementOutsideTheTree)
{
    const XMLShared xml;
    pugi::xml_document doc;
    doc.load_string("<FunctionSet><Dynamic/></FunctionSet>");

    pugi::xml_node item = xml.CreateNode(doc, "item", "x < y");
    // The new element hangs directly under the document, beside the root element. It must belong
    // to this document already, since append_move only moves nodes within one document.
    EXPECT_EQ(item.parent(), doc);
    EXPECT_EQ(doc.document_element().name(), std::string("FunctionSet"));
    xml.AddAttribute(doc, item, "index", "52");
    doc.child("FunctionSet").child("Dynamic").append_move(item);
    // The text was given as plain "x < y"; the escaping appears only when the node is written out.
    EXPECT_EQ(serialized(doc), "<FunctionSet><Dynamic><item index=\"52\">x &lt; y</item></Dynamic></FunctionSet>");
}

TEST(XMLSharedTest, XmlTextToVbStr)
{
    const XMLShared xml;
    EXPECT_EQ(xml.XmlTextToVbStr("a\nb\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(xml.XmlTextToVbStr("a\r\nb"), "a\r\nb");
    EXPECT_EQ(xml.XmlTextToVbStr("a\r\nb\nc"), "a\r\nb\nc");  // decided once for the whole text
    EXPECT_EQ(xml.XmlTextToVbStr(""), "");
}

TEST(XMLSharedTest, GetNodeTextTakesTheTextOfAllDescendants)
{
    const XMLShared xml;
    pugi::xml_document doc;
    doc.load_string("<item>return x;\n<b>bold</b><![CDATA[ & more]]>;\n</item>");
    // The pieces "return x;\n", "bold", " & more" and ";\n" are joined in document order, and the
    // lone LFs of the result become CR LF.
    EXPECT_EQ(xml.GetNodeText(doc.child("item")), "return x;\r\nbold & more;\r\n");
}

TEST(XMLSharedTest, EscapeAndUnescape)
{
    const XMLShared xml;
    EXPECT_EQ(xml.Escape("a & b < c > 'd' \"e\""), "a &amp; b &lt; c &gt; &apos;d&apos; &quot;e&quot;");
    EXPECT_EQ(xml.Escape("&lt;"), "&amp;lt;");
    // Unescaping must undo one level only: "&lt;" is escaped to "&amp;lt;" and has to come back as
    // "&lt;", not as "<".
    EXPECT_EQ(xml.Unescape(xml.Escape("&lt; x < y")), "&lt; x < y");
    EXPECT_EQ(xml.Unescape("&lt;&gt;&apos;&quot;&amp;"), "<>'\"&");
}

}  // namespace
