/*
 * Tests the reading of application settings from XML. Most cases write a small file into a
 * temporary folder and load it, checking the order of items, the lookup by name and the error
 * numbers. The last one reads the file in the program folder, so it depends on that file being in
 * place.
 */
#include "shell/core/AppSettings.h"

#include "utilities/NumberedError.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    // Each call overwrites the same app.xml. The QFile closes as the function returns, so the text
    // is on disk before the caller loads it.
    QString write(const QByteArray& text)
    {
        const QString path = dir.filePath("app.xml");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // GoogleTest makes a new fixture for each test, so each has its own folder, removed with its
    // contents afterwards.
    QTemporaryDir dir;
};

// Returns the error number of a failed load, or 0 if the load succeeds, which no expectation here
// accepts. It also checks that the error names its source and the path.
long errorOf(const QString& path)
{
    try {
        shell::AppSettings::load(path);
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.source(), "DOVRegressionTool_AppSettings_Class_Initialize");
        EXPECT_TRUE(error.description().contains(path));
        return error.number();
    }
    return 0;
}

}  // namespace

TEST_F(AppSettingsTest, ItemsComeInDocumentOrderAndTheFirstIsTheSingleItem)
{
    const auto settings = shell::AppSettings::load(write(R"(<appsettings>
        <setting name="RunMain"><item>set_gen#Head</item><item>set_gen#Genes</item><item>run_gen#RunName</item></setting>
        <setting name="x' or '1'='1"><item>odd</item></setting>
      </appsettings>)"));
    EXPECT_EQ(settings.GetItems("RunMain"), QStringList({"set_gen#Head", "set_gen#Genes", "run_gen#RunName"}));
    EXPECT_EQ(settings.GetSingleItem("RunMain"), "set_gen#Head");
    // Names are compared as text: quotes in a name select nothing else.
    EXPECT_EQ(settings.GetSingleItem("x' or '1'='1"), "odd");
    // A missing name gives an empty list from GetItems, but an error from GetSingleItem, which has
    // no first item to return.
    EXPECT_TRUE(settings.GetItems("Missing").isEmpty());
    try {
        settings.GetSingleItem("Missing");
        FAIL() << "no error for a missing setting";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 91);
    }
}

TEST_F(AppSettingsTest, AMissingOrMalformedFileFailsWith40101)
{
    // Three different failures share one number: no file at all, XML that breaks off, and
    // well-formed XML with another root element.
    EXPECT_EQ(errorOf(dir.filePath("none.xml")), 40101);
    EXPECT_EQ(errorOf(write("<appsettings><setting name=")), 40101);
    EXPECT_EQ(errorOf(write("<other/>")), 40101);
}

TEST_F(AppSettingsTest, TheShippedFileHoldsTheChartLimits)
{
    const auto settings = shell::AppSettings::fromProgramFolder();
    // Values come back as text, so the limits are compared as strings.
    EXPECT_EQ(settings.GetSingleItem(shell::appxml::MaxDataChartItems), "500");
    EXPECT_EQ(settings.GetSingleItem(shell::appxml::MaxTSChartItems), "1000");
}
