// Names that put a run's columns in another order, as every reader reads a labels line.
#include "datasets/ColumnOrder.h"
#include "datasets/DataFileText.h"

#include <gtest/gtest.h>

namespace {

// The inputs, then the modelled column.
const QStringList kRun{"Agriculture", "Examination", "Education", "Catholic", "Infant.Mortality", "Fertility"};
const datafile::ColumnOrderWords kWords{"The labels of the testing file", "the training set's columns"};

TEST(ColumnOrderTest, NamesFoldForCaseAndPunctuation)
{
    for (const char* name : {"Infant.Mortality", "infant_mortality", "INFANT MORTALITY", "Infant-Mortality",
                             " _Infant..Mortality_ ", "infant\tmortality", "(Infant) Mortality"})
        EXPECT_EQ(datafile::foldedName(QString::fromLatin1(name)), "infant mortality") << name;
    EXPECT_EQ(datafile::foldedName("X1"), "x1");
    EXPECT_EQ(datafile::foldedName(QStringLiteral("\u00c9ducation")), QStringLiteral("\u00e9ducation"));
    // The accent as a mark of its own is the same letter.
    EXPECT_EQ(datafile::foldedName(QStringLiteral("E\u0301ducation")), QStringLiteral("\u00e9ducation"));
    EXPECT_EQ(datafile::foldedName("..."), "");
    EXPECT_NE(datafile::foldedName("x1"), datafile::foldedName("x 1"));
}

// Letters fold as Unicode's full case folding folds them (a letter may fold to two), and a name is
// compared in one normal form, however its accents are written: pandas' str.upper() and str.lower()
// of a name are the name.
TEST(ColumnOrderTest, NamesFoldFullyInOneNormalForm)
{
    const struct {
        const char* one;
        const char* other;
        bool same;
    } cases[] = {
        {"Größe", "GRÖSSE", true},
        {"Straße", "STRASSE", true},
        {"Straße", "strasse", true},
        {"STRAẞE", "strasse", true},  // the capital sharp s
        {"Prüfung", "PRÜFUNG", true},
        {"ﬁrst", "first", true},  // the ligatures
        {"ﬀ", "FF", true},
        {"İl", "i\xcc\x87l", true},           // pandas' str.lower() of a dotted capital I: i and a dot above
        {"İl", "il", false},                  // the dot stays, as full folding keeps it
        {"Caf\u00e9", "Cafe\xcc\x81", true},  // NFC against NFD
        {"CAFÉ", "café", true},
        {"Größe", "Grösse", true},  // one s of the two written as ß
        {"Größe", "Groesse", false},
        {"Maß", "Mass.", true},  // other characters at either end are dropped
    };
    for (const auto& c : cases) {
        const QString one = QString::fromUtf8(c.one);
        const QString other = QString::fromUtf8(c.other);
        EXPECT_EQ(datafile::foldedName(one) == datafile::foldedName(other), c.same) << c.one << " / " << c.other;
        EXPECT_EQ(datafile::runPositions({other}, {one}), QList<qsizetype>{c.same ? 0 : -1}) << c.one;
    }
    EXPECT_EQ(datafile::foldedName(QStringLiteral("Rate %")), "rate");
    EXPECT_EQ(datafile::foldedName(QString::fromUtf8("GRÖSSE")), QString::fromUtf8("grösse"));
}

struct Case {
    const char* line;
    const char* moved;       // the message's "Moved: ..." list, or null where read by position
    const char* first = "";  // what the way out says of a first column to leave out
};

// Names are shown in quotes, so that a name ending in a dot ends no sentence; a first column before
// the run's names is named and to be left out.
TEST(ColumnOrderTest, OneOfTheRunsNamesAtAnotherPositionIsRefused)
{
    const Case cases[] = {
        {"Agriculture,Examination,Education,Catholic,Infant.Mortality,Fertility", nullptr},  // the run's order
        {"Agriculture,Examination,Education,Catholic,Infant.Mortality", nullptr},            // the inputs, in order
        {"agriculture,EXAMINATION,Education,catholic,INFANT.MORTALITY", nullptr},            // case, in order
        {"Agriculture,Examination,Education,Catholic,Infant_Mortality", nullptr},            // punctuation, in order
        {"Agriculture,Examination,Education,Catholic,infant mortality,fertility", nullptr},
        {"Agri,Exam,Education,Cath,Infant.Mortality", nullptr},  // partly renamed, the rest in place
        {"a,b,c,d,e", nullptr},                                  // other names
        {"Agriculture,Education,Examination,Catholic,Infant.Mortality",
         "\"Education\" from column 3 to 2, \"Examination\" from column 2 to 3"},  // two inputs swapped
        {"catholic,education,agriculture,examination,infant_mortality",
         "\"catholic\" from column 4 to 1, \"education\" from column 3 to 2, \"agriculture\" from column 1 to 3, "
         "\"examination\" from column 2 to 4"},  // a server's folded names
        {"AGRICULTURE,EDUCATION,EXAMINATION,CATHOLIC,INFANT.MORTALITY",
         "\"EDUCATION\" from column 3 to 2, \"EXAMINATION\" from column 2 to 3"},  // upper case, swapped
        {"Agriculture,Examination,Education,Infant_Mortality,Catholic",
         "\"Infant_Mortality\" from column 5 to 4, \"Catholic\" from column 4 to 5"},  // punctuation, swapped
        {"Agri,Education,Examination,Cath,Infant.Mortality",
         "\"Education\" from column 3 to 2, \"Examination\" from column 2 to 3"},  // partly renamed, two swapped
        {"Education,x,y,z,w", "\"Education\" from column 3 to 1"},                 // one of the run's names alone
        {"Agriculture,Education,Examination,Catholic,Infant.Mortality,Fert",
         "\"Education\" from column 3 to 2, \"Examination\" from column 2 to 3"},  // the modelled column renamed
        {"Fertility,Agriculture,Examination,Education,Catholic,Infant.Mortality",
         "\"Fertility\" from column 6 to 1, \"Agriculture\" from column 1 to 2, \"Examination\" from column 2 to 3, "
         "\"Education\" from column 3 to 4, \"Catholic\" from column 4 to 5, \"Infant.Mortality\" from column 5 to "
         "6"},  // modelled first
        {"id,Agriculture,Examination,Education,Catholic,Infant.Mortality",
         "\"Agriculture\" from column 1 to 2, \"Examination\" from column 2 to 3, \"Education\" from column 3 to 4, "
         "\"Catholic\" from column 4 to 5, \"Infant.Mortality\" from column 5 to 6",
         "leave out the first column, \"id\" (an id), and "},  // an id column first
        {"\"\",\"Agriculture\",\"Examination\",\"Education\",\"Catholic\",\"Infant.Mortality\"",
         "\"Agriculture\" from column 1 to 2, \"Examination\" from column 2 to 3, \"Education\" from column 3 to 4, "
         "\"Catholic\" from column 4 to 5, \"Infant.Mortality\" from column 5 to 6",
         "leave out the first column, which has no label (R's row names or pandas' index), and "},  // R's row names
        {"Unnamed: 0,Agriculture,Examination,Education,Catholic,Infant.Mortality",
         "\"Agriculture\" from column 1 to 2, \"Examination\" from column 2 to 3, \"Education\" from column 3 to 4, "
         "\"Catholic\" from column 4 to 5, \"Infant.Mortality\" from column 5 to 6",
         "leave out the first column, \"Unnamed: 0\" (pandas' index), and "},  // pandas' index read back
        {"Sample,Agriculture,Examination,Education,Catholic,Infant.Mortality",
         "\"Agriculture\" from column 1 to 2, \"Examination\" from column 2 to 3, \"Education\" from column 3 to 4, "
         "\"Catholic\" from column 4 to 5, \"Infant.Mortality\" from column 5 to 6",
         "leave out the first column, \"Sample\", which the run does not have, and "},  // one more column first
        {"Sample,Agriculture,Examination,Education",
         "\"Agriculture\" from column 1 to 2, \"Examination\" from column 2 to 3, \"Education\" from column 3 to "
         "4"},  // a column first, the inputs' number of names
        {"index,Examination,Agriculture", "\"Agriculture\" from column 1 to 3",
         "leave out the first column, \"index\" (pandas' index), and "},  // pandas' index, names shuffled
        {"Agriculture,Agriculture,Education,Catholic,Infant.Mortality",
         "\"Agriculture\" from column 1 to 2"},  // a name twice
        {" Examination , Agriculture ,Education,Catholic,Infant.Mortality",
         "\"Examination\" from column 2 to 1, \"Agriculture\" from column 1 to 2"},  // blanks around
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QStringList names = datafile::columnLabels(QString::fromLatin1(c.line), ",", 6);
        const auto refusal = datafile::columnOrderRefusal(names, kRun, 5, kWords);
        if (!c.moved) {
            EXPECT_FALSE(refusal) << refusal->toStdString();
            continue;
        }
        ASSERT_TRUE(refusal);
        // The run's order as far as the names go: the inputs alone for names of the inputs alone.
        const bool inputs = names.size() <= 5 && !names.contains("Fertility");
        const auto shown = [](const QStringList& list) {
            QStringList quoted;
            for (const QString& name : list)
                quoted << (name.isEmpty() ? QStringLiteral("(no label)") : QStringLiteral("\"%1\"").arg(name));
            return quoted.join(QStringLiteral(", "));
        };
        EXPECT_EQ(refusal->toStdString(),
                  QStringLiteral("The labels of the testing file name the training set's columns in another order: "
                                 "%1, where the run reads %2. Moved: %3. Values are read by position: %4write the "
                                 "columns in the run's order.")
                      .arg(shown(names), shown(inputs ? kRun.first(5) : kRun), QString::fromLatin1(c.moved),
                           QString::fromLatin1(c.first))
                      .toStdString());
    }
}

// R's write.csv(stackloss) scored by a model of its inputs: the row names' empty label is shown as
// no label and told to be left out, and a name ending in a dot ends no sentence.
TEST(ColumnOrderTest, RowNamesBeforeNamesEndingInADot)
{
    const QStringList run{"Air.Flow", "Water.Temp", "Acid.Conc.", "stack.loss"};
    const QStringList names = datafile::columnLabels(
        QStringLiteral("\"\",\"Air.Flow\",\"Water.Temp\",\"Acid.Conc.\",\"stack.loss\""), ",", 3);
    EXPECT_EQ(
        datafile::columnOrderRefusal(names, run, 3,
                                     {"The labels of the source file", "the run's columns", "the run",
                                      "write the columns in the model's order.", "the model's inputs", "the model"})
            .value_or(""),
        "The labels of the source file name the run's columns in another order: (no label), \"Air.Flow\", "
        "\"Water.Temp\", \"Acid.Conc.\", \"stack.loss\", where the run reads \"Air.Flow\", \"Water.Temp\", "
        "\"Acid.Conc.\", \"stack.loss\". Moved: \"Air.Flow\" from column 1 to 2, \"Water.Temp\" from column 2 to "
        "3, \"Acid.Conc.\" from column 3 to 4, \"stack.loss\" from column 4 to 5. Values are read by position: "
        "leave out the first column, which has no label (R's row names or pandas' index), and write the "
        "columns in the model's order.");
}

// A labels line is read as every reader reads it before the names are compared.
TEST(ColumnOrderTest, NamesAreComparedAsTheLabelsLineReads)
{
    const QStringList run{"Assault", "UrbanPop", "Rape", "Murder"};
    const struct {
        const char* line;
        const char* separator;
    } refused[] = {
        {"\"UrbanPop\",\"Assault\",\"Rape\",\"Murder\"", ","},
        {"  UrbanPop\tAssault  Rape Murder ", " "},
        {"UrbanPop;Assault;Rape;Murder;", ";"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        const QStringList names = datafile::columnLabels(QString::fromLatin1(c.line), c.separator, 4);
        EXPECT_EQ(names, (QStringList{"UrbanPop", "Assault", "Rape", "Murder"}));
        EXPECT_TRUE(datafile::columnOrderRefusal(names, run, 3, kWords));
    }
}

TEST(ColumnOrderTest, NoNamesAndARunWithoutNamesAreReadByPosition)
{
    EXPECT_FALSE(datafile::columnOrderRefusal({}, kRun, 5, kWords));
    EXPECT_FALSE(datafile::columnOrderRefusal({"b", "a"}, {}, 0, kWords));
    // Empty names, the run's or the file's, are no names.
    EXPECT_FALSE(datafile::columnOrderRefusal({"", "a"}, {"b", ""}, 1, kWords));
}

// Where two of the run's names fold to one, those two compare exactly: each is its own name, and
// any other spelling of them is none of the run's.
TEST(ColumnOrderTest, TwoOfTheRunsNamesThatFoldToOneCompareExactly)
{
    const QStringList run{"a.b", "a_b", "C"};
    EXPECT_EQ(datafile::runPositions({"a_b", "a.b", "c", "A.B", "a b", "x"}, run),
              (QList<qsizetype>{1, 0, 2, -1, -1, -1}));
    EXPECT_TRUE(datafile::columnOrderRefusal({"a_b", "a.b", "C"}, run, 2, kWords));
    EXPECT_FALSE(datafile::columnOrderRefusal({"a.b", "a_b", "c"}, run, 2, kWords));
    EXPECT_FALSE(datafile::columnOrderRefusal({"A_B", "A.B", "c"}, run, 2, kWords));
    EXPECT_TRUE(datafile::columnOrderRefusal({"c", "a_b"}, run, 2, kWords));
    // A name the run holds twice stands at either of its places.
    EXPECT_FALSE(datafile::columnOrderRefusal({"x", "x", "y"}, {"x", "x", "y"}, 2, kWords));
    EXPECT_EQ(
        datafile::columnOrderRefusal({"x", "y", "x"}, {"x", "x", "y"}, 2, kWords).value_or(""),
        "The labels of the testing file name the training set's columns in another order: \"x\", \"y\", \"x\", "
        "where the run reads \"x\", \"x\", \"y\". Moved: \"y\" from column 3 to 2, \"x\" from column 1 to 3. Values "
        "are read by position: write the columns in the run's order.");
}

TEST(ColumnOrderTest, TheCallersWordsNameTheReaderAndTheWayOut)
{
    const datafile::ColumnOrderWords words{
        "The fields chosen",  "the run's columns", "the run", "choose the fields in the model's order.",
        "the model's inputs", "the model"};
    EXPECT_EQ(datafile::columnOrderRefusal({"y", "x"}, {"x", "y", "z"}, 2, words),
              QStringLiteral("The fields chosen name the model's inputs in another order: \"y\", \"x\", where the "
                             "model reads \"x\", \"y\". Moved: \"y\" from column 2 to 1, \"x\" from column 1 to 2. "
                             "Values are read by position: choose the fields in the model's order."));
    // A name of the modelled column is shown against all the columns.
    EXPECT_EQ(datafile::columnOrderRefusal({"z", "x"}, {"x", "y", "z"}, 2, words),
              QStringLiteral("The fields chosen name the run's columns in another order: \"z\", \"x\", where the run "
                             "reads \"x\", \"y\", \"z\". Moved: \"z\" from column 3 to 1, \"x\" from column 1 to 2. "
                             "Values are read by position: choose the fields in the model's order."));
    // A name that holds "%1" stays as it is.
    EXPECT_EQ(datafile::columnOrderRefusal({"%2", "%1"}, {"%1", "%2"}, 2, kWords),
              QStringLiteral("The labels of the testing file name the training set's columns in another order: "
                             "\"%2\", \"%1\", where the run reads \"%1\", \"%2\". Moved: \"%2\" from column 2 to 1, "
                             "\"%1\" from column 1 to 2. Values are read by position: write the columns in the run's "
                             "order."));
}

}  // namespace
