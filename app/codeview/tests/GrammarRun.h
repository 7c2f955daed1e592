#pragma once

#include "codeview/Grammar.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// A small run saved in a run file of the test's folder (head 6, three genes linked by +, the
// functions + - * /, inputs x and y), its current model, and grammar files beside it.
class GrammarRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        run = testruns::createSmallRun(dir.filePath("run.dov"), {constants()});
    }

    virtual bool constants() const { return false; }

    // Replaces the training set with the text of a data file.
    void setTraining(const QByteArray& text, bool labels)
    {
        const QString file = writeFile("training.txt", text);
        run->InitDataSet(dsTrainingSet);
        run->GetDataSet(dsTrainingSet)->Parse(file, seSpace, labels, dsTrainingSet);
        run->ReadSetsInformation();
        save();
    }

    // The run's parameters and function set, as the translator reads them from the file.
    void save() { ASSERT_TRUE(run->Save(run->Path(), pwAllMinusSetsModels)); }

    void setModel(const std::vector<int32_t>& codes, const std::vector<double>& values = {})
    {
        run->RunModels()->Clear();
        const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
        model->SetModel(codes);
        if (!values.empty())
            model->SetRandomConstants(values);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    std::shared_ptr<::Run> run;
};
