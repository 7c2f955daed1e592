// The wizard's rules without its window: the road through the steps, run names, the count of
// independent variables and the binding of controls to run parameters.
#include "RunNameRules.h"
#include "RunWizSharedFunctions.h"
#include "TerminalCount.h"
#include "WizardSteps.h"

#include "wizardshared/ControlArray.h"
#include "wizardshared/SharedFileFunctions.h"

#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"
#include "datasets/SharedFunctions.h"

#include "objectmodel/Dictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>

using namespace Brevant;

// Checks the wizard's decisions as plain calls, without opening its window. The first three tests
// walk tables of inputs with the expected answer beside each: the order of steps, the errors of
// run names, and the count of independent variables in a line. The property test then writes
// random files, skips those the checker refuses, and for the rest compares the count from the
// first line with the columns of the parsed set less one. The last test puts real controls on a
// form, saves them into a dictionary and reads back values and types. The tests share no state.
TEST(WizardStepsTest, NextAndBackFollowTheSourceAndTheCategory)
{
    // The first flag marks a text file as the source, the second a time series. A series is only
    // tried together with a text file.
    constexpr StepRoute text{true, false};
    constexpr StepRoute database{false, false};
    constexpr StepRoute series{true, true};
    // Stands in for an empty optional in the table; it can't clash with a step, since steps count
    // from 0.
    constexpr int none = -1;
    // from, Next (text, database, series), Back (text, database, series)
    const int table[StepCount][7] = {
        {0, 1, 1, 1, none, none, none}, {1, 2, 2, 2, 0, 0, 0}, {2, 3, 4, 3, 1, 1, 1},
        {3, 8, 8, 7, 2, 2, 2},          {4, 5, 5, 5, 2, 2, 2}, {5, 6, 6, 6, 4, 4, 4},
        {6, 8, 8, 8, 5, 5, 5},          {7, 8, 8, 8, 3, 6, 3}, {8, none, none, none, 3, 6, 7},
    };
    // The step is in column 0, Next in columns 1 to 3 and Back in 4 to 6. From step 3, for
    // example, Next gives 8 for text but 7 for a series, and Back gives 2 on each route.
    for (const auto& row : table) {
        const StepRoute routes[] = {text, database, series};
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(NextStep(row[0], routes[r]).value_or(none), row[1 + r])
                << "Next from " << row[0] << " route " << r;
            EXPECT_EQ(PreviousStep(row[0], routes[r]).value_or(none), row[4 + r])
                << "Back from " << row[0] << " route " << r;
        }
    }
}

TEST(RunNameRulesTest, EmptyNamesNumbersAndFileNameCharactersAreRefused)
{
    const QString number = "The Run Name cannot be a number.";
    const QString special = "The Run Name cannot contain special characters like \\ / : * ? \" < > |";
    struct Case {
        QString name;
        QString error;
    };
    // An exponent or blanks around the digits still make a number, so "1e3" and " 42 " are
    // refused, while "12 apples" passes because the whole name must read as a number.
    const Case cases[] = {
        {"", "The Run Name is empty."},
        {"12", number},
        {"12.5", number},
        {"1e3", number},
        {" 42 ", number},
        {"a/b", special},
        {"x\"y", special},
        {"a|b", special},
        {"C:run", special},
        {"Sum of two", ""},
        {"12 apples", ""},
    };
    // A name without an error gives an empty optional, compared here as an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(RunNameError(c.name).value_or(QString()), c.error) << c.name.toStdString();
}

TEST(TerminalCountTest, FieldsAreCountedAsTheDataSetsReadTheLine)
{
    struct Case {
        QString line;
        QString separator;
        bool labels;
        int count;
    };
    // The count is the number of fields less one, for the dependent variable. "1;2;;3" has four
    // fields, as the empty one counts, and gives 3; the separator that ends "1,2,3," opens no
    // field, so it gives 2. An empty line gives 0, not -1.
    const Case cases[] = {
        {"1 2 3", " ", false, 2},
        {"1  2  3", " ", false, 2},
        {" 1 2 3 ", " ", false, 2},
        {"1,2,3,", ",", false, 2},
        {"1;2;;3", ";", false, 3},
        // At the space a TAB is a blank, a quoted value one value and a lone ";" a value.
        {"8.3 70\t10.3", " ", false, 2},
        {"\t8.3 \t 70 \t 10.3\t", " ", false, 2},
        {"\" 8.3\" \"70\" \"10.3\"", " ", false, 2},
        {"1 2 3 ;", " ", false, 3},
        {"a\tb\tc\td", "\t", false, 3},
        {"42", " ", false, 0},
        {"", ",", false, 0},
        // A labels row is cut by its separator: a label keeps its blanks, an empty one counts; spaces
        // cut as in a data row.
        {"body mass\t height \ty", "\t", true, 2},
        {"x;y;;target", ";", true, 3},
        {"x  y  target", " ", true, 2},
        {" x y", " ", true, 1},
        {"x y ", " ", true, 1},
        {"\"body mass\" y", " ", true, 1},
        {"Girth Height\tVolume\t", " ", true, 2},
        {"", ",", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalCountOfLine(c.line, c.separator, c.labels), c.count) << c.line.toStdString();
}

namespace {

// A small data file as tools and typing slips write one: labels that are words, words holding a
// quote or a separator, quoted labels holding separators, quotes and line breaks, quotes that never
// close; rows of whole numbers, some quoted; now and then a separator at the end of every line or
// a line of blanks at the end.
QByteArray generatedDataFile(std::mt19937& random, char separator, bool labels)
{
    // Draws from 0 to count - 1; count must be above 0. The standard fixes the sequence of mt19937
    // but not that of its distributions, so the plain remainder keeps a seed's files the same with
    // every library.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const char separators[] = {' ', '\t', ',', ';'};
    const int columns = 1 + pick(4);
    // One draw in ten picks among all four separators, the page's own included, so a line may now
    // and then be cut by the wrong one.
    const auto separatorAfter = [&] { return pick(10) == 0 ? separators[pick(4)] : separator; };
    QByteArray bytes;
    if (labels) {
        const QByteArray kinds[] = {"x",   "size \"in", "\"a, b;c\td\"", "\"Girth\n(in)\"", "a;b",        "a b",
                                    "a,b", "a\tb",      "\"open",        "say \"\"hi\"\"",  "\"q\"\"d\"", ""};
        for (int c = 0; c < columns; ++c) {
            // The column's number follows the label, even after a closing quote. It keeps labels
            // of the same kind apart and turns the empty kind into a bare digit, such as 2 for the
            // third column.
            bytes += kinds[pick(std::size(kinds))] + QByteArray::number(c);
            if (c + 1 < columns)
                bytes += separatorAfter();
        }
        bytes += '\n';
    }
    // Drawn once, so either every data row ends with a separator or none does.
    const bool trailing = pick(5) == 0;
    for (int r = 0, rows = 1 + pick(4); r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QByteArray value = QByteArray::number(pick(100));
            bytes += pick(4) == 0 ? "\"" + value + "\"" : value;
            // A stray quote after about one value in forty, which may leave a quoted field open.
            if (pick(40) == 0)
                bytes += '"';
            if (c + 1 < columns)
                bytes += separatorAfter();
        }
        if (trailing)
            bytes += separator;
        // Drawn for each row, so one file can mix both line ends.
        bytes += pick(2) == 0 ? "\r\n" : "\n";
    }
    if (pick(5) == 0)
        bytes += "  \n";
    return bytes;
}

}  // namespace

// Over generated files, the wizard's count of independent variables (GetTerminalCount: the first
// line read at the page's separator, then counted) is that of every file the check accepts, as the
// data set reads it.
TEST(TerminalCountTest, EqualsTheCheckedColumnsOfGeneratedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.txt");
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        std::cout << "Seed " << seed << " draws the files." << std::endl;
        std::mt19937 random(seed);
        int accepted = 0;
        constexpr int kFiles = 1500;
        for (int i = 0; i < kFiles; ++i) {
            // Separator, labels and contents come from one generator in this order; another order
            // of draws would change every file of a seed.
            const SeparatorEnum separator = static_cast<SeparatorEnum>(random() % 4);
            const bool labels = random() % 4 != 0;
            const QString separatorText = SeparatorToString(separator);
            const QByteArray bytes = generatedDataFile(random, separatorText.toLatin1().front(), labels);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();

            QString message;
            // A copy goes to the check, so the parse and the count below use the separator drawn,
            // whatever the check does with its argument.
            SeparatorEnum given = separator;
            if (!DataFileChecker().IsValidDataSet(path, labels, given, message))
                continue;
            ++accepted;
            InMemorySet set;
            set.Parse(path, separator, labels, dsTrainingSet);
            int16_t error = 0;
            const QString first = wizardshared::SharedFileFunctions::ReadFirstLine(path, separatorText, error);
            EXPECT_EQ(TerminalCountOfLine(first, separatorText, labels), static_cast<IDataSet3&>(set).Columns() - 1)
                << "seed " << seed << ", file " << i << ", separator " << separator << ", labels " << labels << ":\n"
                << bytes.toStdString();
        }
        // Both roads are taken.
        EXPECT_GT(accepted, kFiles / 10) << "seed " << seed;
        // Of 1500 files, between 151 and 1349 must be accepted. Outside that range the comparison
        // would run on too few files, or the generator would hardly make a bad one.
        EXPECT_LT(accepted, kFiles * 9 / 10) << "seed " << seed;
    }
}

TEST(RunWizSharedFunctionsTest, ControlsWriteTheirValuesAsTextWithTheBindingsType)
{
    // The form is the parent of the controls and deletes them when it goes out of scope.
    QWidget form;
    auto* name = new QLineEdit("Sum of two", &form);
    name->setObjectName("txtRunName");
    auto* category = new QComboBox(&form);
    category->setObjectName("cmbCategoria");
    category->addItem("Function Finding", 0);
    category->addItem("Classification", 1);
    category->setCurrentIndex(1);
    auto* separator = new QComboBox(&form);
    wizardshared::SetArrayElement(*separator, "cmbSeparator", 2);
    separator->addItem("Space separated values", 0);
    // No item is selected; the index -1 must be written as it is, not skipped.
    separator->setCurrentIndex(-1);
    auto* labels = new QCheckBox(&form);
    wizardshared::SetArrayElement(*labels, "chkLabels", 1);
    labels->setTristate(true);
    // The partly checked state is expected as 2 and a ticked box as 1, the reverse of Qt's own
    // values, so a plain cast of the state would fail here.
    labels->setCheckState(Qt::PartiallyChecked);
    auto* text = new QRadioButton(&form);
    wizardshared::SetArrayElement(*text, "optDataSource", 0);
    text->setChecked(true);
    auto* dsn = new QComboBox(&form);
    dsn->setObjectName("cmbDSN");
    dsn->setEditable(true);
    dsn->setEditText("server");
    auto* fields = new QListWidget(&form);
    wizardshared::SetArrayElement(*fields, "lstFields", 1);
    fields->addItems({"x", "y"});
    fields->setCurrentRow(1);
    // This box and the next are both bound to data#UseTestSet. With the text source chosen, the
    // ticked text box must win over the unticked database box.
    auto* dbTestSet = new QCheckBox(&form);
    dbTestSet->setObjectName("chkDbUseTestSet");
    auto* textTestSet = new QCheckBox(&form);
    textTestSet->setObjectName("chkTxtUseTestSet");
    textTestSet->setChecked(true);

    Dictionary parameters;
    // An entry that exists already: saving must replace its value, not add a second one.
    parameters.Add({"run_gen", "RunName"}, {QString("old"), vbString});
    SaveControlsToParameters(form, parameters);

    struct Expected {
        QString key;
        QString value;
        int32_t type;
    };
    const Expected expected[] = {
        {"run_gen#RunName", "Sum of two", vbString}, {"set_gen#ProblemCategory", "1", vbInteger},
        {"data#test_Separator", "-1", vbLong},       {"data#train_Labels", "2", vbInteger},
        {"data#TextFileSource", "1", vbInteger},     {"data#DbDsn", "server", vbString},
        {"data#TrainDbFields", "y", vbArray},        {"data#UseTestSet", "1", vbBoolean},
    };
    for (const Expected& e : expected) {
        const Quantity value = parameters.GetValue(e.key);
        EXPECT_EQ(value.Value.toString(), e.value) << e.key.toStdString();
        EXPECT_EQ(value.Type, e.type) << e.key.toStdString();
    }
    // Eight keys from nine controls, as the two test set boxes share one. A parameter without a
    // control on the form is not created.
    EXPECT_EQ(parameters.Count(), 8);
    EXPECT_FALSE(parameters.FindOrdinal("set_gen#tsDelayTime"));
}
