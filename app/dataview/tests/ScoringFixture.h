#pragma once

#include "datasets/DataSetEnums.h"
#include "objectmodel/Run.h"
#include "shelltest/ShellTestContext.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IDataSet3;

// A small run (training set x, y) whose current model is d0 + 2 d1, with a shell context of its own.
class ScoringTest : public ::testing::Test {
protected:
    ScoringTest();

    // The model d0 + 2 d1 in three genes of head 6 linked by +.
    static std::vector<std::int32_t> modelCodes();
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // The rows of a scoring output file as the program reads a data file, in the user's locale;
    // a failure naming the checker's reason when the file does not read.
    std::vector<std::vector<double>> readBack(const QString& name, SeparatorEnum separator, bool labels) const;
    // The labels of a scoring output file as the program reads a data file with labels, one per
    // column; a failure naming the checker's reason when the file does not read.
    QStringList readBackLabels(const QString& name, SeparatorEnum separator) const;
    // The form's control of that name (and of that "Index", when one is given); a failure when the
    // form has none.
    template <class T>
    static T& control(QWidget& form, const char* name, int index = -1)
    {
        for (T* found : form.findChildren<T*>(QLatin1String(name)))
            if (index < 0 || found->property("Index").toInt() == index)
                return *found;
        ADD_FAILURE() << "no " << name;
        static T none;
        return none;
    }

    // Calls pAction with the number of each row that the form shows during a run. Each call outlasts
    // the form's time between shown rows, so that every row shows.
    static void onEachShownRow(QWidget& form, std::function<void(const QString&)> pAction);

    shelltest::ShellTestContext shell;
    QTemporaryDir dir;
    std::shared_ptr<::Run> run;

private:
    // The file checked and read as a data file; none after a failure naming the checker's reason.
    std::shared_ptr<IDataSet3> readBackSet(const QString& name, SeparatorEnum separator, bool labels) const;
};
