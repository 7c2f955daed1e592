// What the object model writes into a run file is what the engines' settings reader reads back.
#include "objectmodel/Dictionary.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/RunParameterKeys.h"

#include "runreaders/RunSettingsReader.h"

#include "DictionaryFixtures.h"
#include "testruns/FunctionSetFixtures.h"
#include "testruns/RunFileFixture.h"

namespace {

using SettingsReaderTest = RunFileFixture;

// A distinct value for the n-th key, as the control binding writes numbers: as text.
QVariant valueFor(const RunParameterKey& key, int n)
{
    switch (key.Read) {
    case SettingsRead::Long:
        return QString::number(n + 1);
    case SettingsRead::Double:
        // Eighths are exact in binary, so the comparison is not blurred by rounding: n = 2 gives
        // 0.375. Only keys of type 5 are stored as a number, the others as text.
        return key.Type == 5 ? QVariant(0.125 * (n + 1)) : QVariant(QString::number(0.125 * (n + 1)));
    default:
        // Both kinds of quotes, a less-than sign and a line break must come back unaltered.
        return QStringLiteral("return \"fit\" + 'ness';\r\nvar x = 1 < 2;");
    }
}

}  // namespace

TEST_F(SettingsReaderTest, EverySettingTheEnginesReadComesBack)
{
    Dictionary parameters = emptyDictionary();
    // Counts only the keys that are read, not all keys. The checking loop must skip the same keys,
    // or its expected values would shift against the stored ones.
    int n = 0;
    for (const RunParameterKey& key : runParameterKeys())
        if (key.Read != SettingsRead::None)
            parameters.Add(Key{key.Namespace, key.Element}, Quantity{valueFor(key, n++), key.Type});

    FunctionSet functions;
    initSample(functions);
    {
        // Settings and functions go into the file in one transaction; without the commit the
        // reader would find neither.
        platform::Transaction save(*db);
        ASSERT_TRUE(parameters.Save(stream(), {}));
        ASSERT_TRUE(functions.Save(stream(), {}));
        save.commit();
    }
    // The reader opens the file by its path, so the test gives up its own connection first.
    db->close();

    platform::RunSettingsReader reader;
    reader.Open(path);
    n = 0;
    for (const RunParameterKey& key : runParameterKeys()) {
        if (key.Read == SettingsRead::None)
            continue;
        SCOPED_TRACE(std::string(key.Namespace) + "#" + key.Element);
        const QVariant written = valueFor(key, n++);
        switch (key.Read) {
        case SettingsRead::Long:
            EXPECT_EQ(reader.GetLong(key.Namespace, key.Element), written.toInt());
            break;
        case SettingsRead::Double:
            EXPECT_DOUBLE_EQ(reader.GetDouble(key.Namespace, key.Element), written.toDouble());
            break;
        default:
            EXPECT_EQ(reader.GetString(key.Namespace, key.Element), written.toString());
        }
    }
    EXPECT_EQ(reader.GetFunctionSetXml(), functions.ToString());
    pugi::xml_document udfs;
    ASSERT_TRUE(udfs.load_string(reader.GetUdfXml().toUtf8().constData()));
    std::vector<QString> symbols;
    for (pugi::xml_node item : udfs.document_element().children())
        symbols.push_back(QString::fromUtf8(item.attribute("symbol").value()));
    // The sample function set must yield exactly one user function.
    EXPECT_EQ(symbols, std::vector<QString>{"udf1"});
}
