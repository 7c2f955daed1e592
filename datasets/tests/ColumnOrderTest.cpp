// Labels that name a run's columns in another order, as every reader reads a labels line.
#include "datasets/ColumnOrder.h"
#include "datasets/DataFileText.h"

#include <gtest/gtest.h>

namespace {

const QStringList kRun{"Assault", "UrbanPop", "Rape", "Murder"};
const datafile::ColumnOrderWords kWords{"The labels of the testing file", "the training set's columns"};

struct Case {
    const char* line;
    const char* separator;
    const char* refusedAs;  // the names the message gives the run's order, or null where read by position
};

TEST(ColumnOrderTest, OnlyTheRunsOwnNamesInAnotherOrderAreRefused)
{
    const Case cases[] = {
        {"Assault,UrbanPop,Rape,Murder", ",", nullptr},                            // the run's order
        {"UrbanPop,Assault,Rape,Murder", ",", "Assault, UrbanPop, Rape, Murder"},  // two swapped
        {"Murder,Rape,UrbanPop,Assault", ",", "Assault, UrbanPop, Rape, Murder"},  // reversed
        {"UrbanPop,Assault,Rape", ",", "Assault, UrbanPop, Rape"},                 // the inputs alone
        {"Assault,UrbanPop,Rape", ",", nullptr},                                   // the inputs alone, in order
        {"Rape,Murder,Assault", ",", nullptr},                                     // three of four, not the inputs
        {"a,b,c,d", ",", nullptr},                                                 // other names
        {"UrbanPop,Assault,Rape,murder", ",", nullptr},                            // one name changed (case)
        {"UrbanPop,Assault,Rape,Murder,Extra", ",", nullptr},                      // another count
        {"Assault,Assault,Rape,Murder", ",", nullptr},                             // a name twice
        {" UrbanPop , Assault ,Rape,  Murder", ",", "Assault, UrbanPop, Rape, Murder"},            // blanks around
        {"\"UrbanPop\",\"Assault\",\"Rape\",\"Murder\"", ",", "Assault, UrbanPop, Rape, Murder"},  // quoted
        {"  UrbanPop\tAssault  Rape Murder ", " ", "Assault, UrbanPop, Rape, Murder"},             // blanks cut
        {"UrbanPop;Assault;Rape;Murder;", ";", "Assault, UrbanPop, Rape, Murder"},  // a separator at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString separator = QString::fromLatin1(c.separator);
        const QStringList names = datafile::columnLabels(QString::fromLatin1(c.line), separator, 4);
        const auto refusal = datafile::columnOrderRefusal(names, kRun, 3, kWords);
        if (!c.refusedAs) {
            EXPECT_FALSE(refusal) << refusal->toStdString();
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->toStdString(),
                  QStringLiteral("The labels of the testing file name the training set's columns in another order: "
                                 "%1, where the run reads %2. Values are read by position: write the columns in the "
                                 "run's order.")
                      .arg(names.join(QStringLiteral(", ")), QString::fromLatin1(c.refusedAs))
                      .toStdString());
    }
}

TEST(ColumnOrderTest, NoNamesAreReadByPosition)
{
    EXPECT_FALSE(datafile::columnOrderRefusal({}, kRun, 3, kWords));
    EXPECT_FALSE(datafile::columnOrderRefusal({"b", "a"}, {}, 0, kWords));
}

TEST(ColumnOrderTest, TheCallersWordsNameTheReaderAndTheWayOut)
{
    const datafile::ColumnOrderWords words{"The fields chosen", "the model's inputs", "the model",
                                           "choose the fields in the model's order."};
    EXPECT_EQ(datafile::columnOrderRefusal({"y", "x"}, {"x", "y"}, 2, words),
              QStringLiteral("The fields chosen name the model's inputs in another order: y, x, where the model reads "
                             "x, y. Values are read by position: choose the fields in the model's order."));
}

}  // namespace
