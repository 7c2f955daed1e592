/*
 * Checks how a function's body is turned into script text and into one call per training sample.
 * Init binds a ScriptStorage to a function, a run and a data set; each GetNext call then moves one
 * sample forward until it returns false, and Reset goes back to the first. UDF calls fill a
 * terminals array, DDF calls pass the inputs as arguments. The expected texts are compared whole,
 * so spacing and number format count too.
 */
#include "config/core/ScriptStorage.h"

#include "shelltest/ScopedLocale.h"
#include "testruns/SmallRun.h"

#include "utilities/NumberedError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using config::ScriptStorage;

namespace {

// The parameter list names three parameters whatever the arity is, which lets the tests show that
// a UDF's script leaves it out and that a DDF's call goes by Arity alone.
FunctionItem Function(FunctionType pType, int pArity = 0)
{
    FunctionItem item;
    item.Symbol = pType == ftUDF ? QStringLiteral("UDF0") : QStringLiteral("DDF0");
    item.ItemType = pType;
    item.Arity = pArity;
    item.ParameterList = QStringLiteral("(x0,x1,x2)");
    item.Body = QStringLiteral("{ return 1; }");
    return item;
}

class ScriptStorageTest : public ::testing::Test {
protected:
    void TearDown() override { run->Dispose(true); }

    QTemporaryDir dir;
    // Ten samples: x 1..10, y 0, 0.5, ..., 4.5, the target x + y.
    std::shared_ptr<::Run> run = testruns::createSmallRun(dir.filePath("run.dov"));
};

}  // namespace

TEST_F(ScriptStorageTest, NamesHaveAtLeastTwoDigits)
{
    // Numbers below ten are padded with one zero, and longer ones are kept whole: 5 gives 05, 123
    // stays 123.
    EXPECT_EQ(ScriptStorage::GetUDFName(5), "UDF05");
    EXPECT_EQ(ScriptStorage::GetUDFName(123), "UDF123");
    EXPECT_EQ(ScriptStorage::GetDDFName(0), "DDF00");
}

TEST_F(ScriptStorageTest, UdfCallsAssignEveryInputAsAPointLiteral)
{
    // With a decimal comma in force, 0.5 must still be written with a point: "terminals[1]=0,5"
    // would be valid script that assigns 0.
    const ScopedLocale comma(commaLocale());
    ScriptStorage storage;
    storage.Init(Function(ftUDF), run, 1);
    EXPECT_EQ(storage.TerminalCount(), 2);
    EXPECT_EQ(storage.GetUDFScript(), "function UDF0(){ return 1; }");
    QString call;
    ASSERT_TRUE(storage.GetNextUdfCallPlusData(call));
    EXPECT_EQ(call, "terminals = new Array();terminals[0]=1;terminals[1]=0;UDF0();");
    ASSERT_TRUE(storage.GetNextUdfCallPlusData(call));
    EXPECT_EQ(call, "terminals = new Array();terminals[0]=2;terminals[1]=0.5;UDF0();");
    // Takes the remaining eight samples, so that the next call is the first one past the end.
    for (int sample = 3; sample <= 10; ++sample)
        ASSERT_TRUE(storage.GetNextUdfCallPlusData(call));
    const QString last = call;
    EXPECT_FALSE(storage.GetNextUdfCallPlusData(call));
    // At the end the call text is left as it was, so the return value alone tells the caller to
    // stop.
    EXPECT_EQ(call, last);
    storage.Reset();
    ASSERT_TRUE(storage.GetNextUdfCallPlusData(call));
    EXPECT_EQ(call, "terminals = new Array();terminals[0]=1;terminals[1]=0;UDF0();");
}

TEST_F(ScriptStorageTest, DdfCallsRepeatTheFirstColumnWhenTheSampleHasTooFewInputs)
{
    ScriptStorage storage;
    storage.Init(Function(ftDDF, 3), run, 1);
    EXPECT_EQ(storage.GetDDFScript(), "function DDF0(x0,x1,x2){ return 1; }");
    QString call;
    ASSERT_TRUE(storage.GetNextDdfCallPlusData(call));
    ASSERT_TRUE(storage.GetNextDdfCallPlusData(call));
    // Sample 2 is (2, 0.5). Two inputs can't fill three parameters, so the first column is used
    // for each of them, even the second: (2, 2, 2) and not (2, 0.5, 2).
    EXPECT_EQ(call, "DDF0(2, 2, 2);");

    ScriptStorage pair;
    pair.Init(Function(ftDDF, 2), run, 1);
    ASSERT_TRUE(pair.GetNextDdfCallPlusData(call));
    ASSERT_TRUE(pair.GetNextDdfCallPlusData(call));
    // With as many inputs as the arity asks for, each argument takes its own column.
    EXPECT_EQ(call, "DDF0(2, 0.5);");
}

TEST_F(ScriptStorageTest, AScriptOfTheOtherKindRaises1000)
{
    ScriptStorage ddf;
    ddf.Init(Function(ftDDF, 2), run, 1);
    try {
        ddf.GetUDFScript();
        FAIL();
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 1000);
        EXPECT_EQ(error.description(), "The script is not an UDF");
    }
    ScriptStorage udf;
    udf.Init(Function(ftUDF), run, 1);
    EXPECT_THROW(udf.GetDDFScript(), NumberedError);
}
