// The shipped templates document: the built-in functions agree with the calculator, and the
// bodies of new user functions are valid script.
#include "utilities/SettingsStore.h"
#include "utilities/Templates.h"

#include "platform/ScriptHost.h"

#include "EvolveFF/BuiltInFunctions.h"

#include "TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using EngineFunctions::NativeFunctionArity;
constexpr int kFunctionCount = EngineFunctions::NativeFunctionCount;

QString attributeAt(pugi::xml_node node, int position)
{
    pugi::xml_attribute a = node.first_attribute();
    for (int i = 0; a && i < position; ++i)
        a = a.next_attribute();
    return QString::fromUtf8(a.value());
}

int attributeCount(pugi::xml_node node)
{
    return static_cast<int>(std::distance(node.attributes_begin(), node.attributes_end()));
}

class NativeFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        openSettingsStore("Quessly")->setValue("files/templates", SHIPPED_TEMPLATES_XML);
        templates.Init();
    }

    SettingsSandbox box;
    Templates templates;
};

TEST_F(NativeFunctionsTest, EveryFunctionAgreesWithTheCalculator)
{
    const pugi::xml_node natives = templates.GetTemplateNode("FFnatives");
    ASSERT_TRUE(natives);

    QSet<int> indexes;
    QSet<QString> names, symbols, oldSymbols;
    int count = 0;
    // Readers take the children by position and their attributes by position: name, (category),
    // symbol, arity, index, and the symbol of older run files when there is one.
    for (pugi::xml_node f = natives.first_child(); f; f = f.next_sibling(), ++count) {
        SCOPED_TRACE(count);
        ASSERT_STREQ(f.name(), "function");
        ASSERT_TRUE(attributeCount(f) == 5 || attributeCount(f) == 6);
        bool indexOk = false, arityOk = false;
        const int index = attributeAt(f, 4).toInt(&indexOk);
        const int arity = attributeAt(f, 3).toInt(&arityOk);
        ASSERT_TRUE(indexOk && arityOk);
        ASSERT_TRUE(index >= 0 && index < kFunctionCount) << index;
        EXPECT_EQ(arity, NativeFunctionArity(index)) << "function " << index;
        EXPECT_FALSE(indexes.contains(index));
        indexes.insert(index);

        const QString name = attributeAt(f, 0), symbol = attributeAt(f, 2);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(symbol.isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        EXPECT_FALSE(symbols.contains(symbol)) << symbol.toStdString();
        names.insert(name);
        symbols.insert(symbol);
        EXPECT_FALSE(QString::fromUtf8(f.text().get()).isEmpty());

        if (attributeCount(f) == 6) {
            // One character that an old K-expression cannot mistake for a terminal ("d" and
            // digits) or for the escapes of "<" and ">" ("w", "W").
            const QString old = attributeAt(f, 5);
            ASSERT_EQ(old.size(), 1);
            EXPECT_FALSE(old.at(0).isDigit() || old.at(0).isSpace() || QString("dwW").contains(old.at(0)))
                << old.toStdString();
            EXPECT_FALSE(oldSymbols.contains(old)) << old.toStdString();
            oldSymbols.insert(old);
        }
    }
    EXPECT_EQ(count, kFunctionCount);
    for (const char* old : {"+", "-", "*", "/", "^", "G", "<", ">"})
        EXPECT_TRUE(oldSymbols.contains(old)) << old;
}

TEST_F(NativeFunctionsTest, NewFunctionBodiesRunAsScript)
{
    const QString udf = templates.GetTemplateXml("UDFbody");
    const QString ddf = templates.GetTemplateXml("DDFbody");
    EXPECT_TRUE(udf.contains("\r\n\t"));
    EXPECT_TRUE(ddf.contains("\r\n\t"));

    platform::ScriptHost host;
    ASSERT_TRUE(host.addCode("function NewUdf()" + udf).ok);
    EXPECT_EQ(host.evalNumber("terminals = new Array();terminals[0]=2.5;NewUdf();"), 2.5);
    ASSERT_TRUE(host.addCode("function NewDdf(x0,x1)" + ddf).ok);
    EXPECT_EQ(host.evalNumber("NewDdf(1,2)"), 1.0);
}

}  // namespace

namespace {

TEST(ShippedTemplatesTest, InstalledInTheProgramFolder)
{
    SettingsSandbox box;  // no setting: the document beside the program is read
    Templates templates;
    templates.Init();
    EXPECT_TRUE(templates.GetTemplateNode("FFnatives"));
    EXPECT_FALSE(templates.GetTemplateXml("UDFbody").isEmpty());
}

}  // namespace
