#pragma once

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"

#include "testruns/RunFileFixture.h"
#include "testruns/RunFixtures.h"
#include "testruns/SymbolCodes.h"

// A run with random constants (head 2, two genes, three constants a gene) bound to the empty run
// file of the fixture, with a training set of two terminals and, on request, a testing set.
class RunStoreFixture : public RunFileFixture {
protected:
    void SetUp() override
    {
        RunFileFixture::SetUp();
        bind(run);
    }

    // Binds a run to the fixture's file.
    void bind(const std::shared_ptr<::Run>& target)
    {
        putValue(*target, "run_gen", "RunName", "sales", vbString);
        putValue(*target, "data", "UseTestSet", 0, vbLong);
        target->SetPath(path);
        target->OpenConnection(path);
    }

    void addSet(const std::shared_ptr<::Run>& target, DataSetEnum type, const QByteArray& text)
    {
        target->InitDataSet(type);
        target->GetDataSet(type)->Parse(textFile(text), seSpace, false, type);
        target->ReadSetsInformation();
    }

    void addSets()
    {
        addSet(run, dsTrainingSet, "1 2 3\r\n4 5 6\r\n7 8 9\r\n");
        addSet(run, dsTestingSet, "2 2 2\r\n");
    }

    // Models with the given generations; the second is current.
    void addModels(std::initializer_list<int32_t> generations)
    {
        double figure = 1;
        for (int32_t generation : generations) {
            const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
            model->SetModel(
                {fPlus, P, d(1), c(2), c(1), c(0), fTimes, d(0), P, P, d(0), c(0), c(2), c(1), fMinus, d(1)});
            model->SetRandomConstants({figure, figure + 0.5, -figure, 3, 4, 5.25});
            model->SetGenerations(generation);
            model->SetTrainingFitness(100 * figure);
            model->SetTrainingRSquare(0.5 / figure);
            model->SetTestingFitness(figure);
            figure += 1;
        }
        if (run->RunModels()->count() >= 2)
            run->RunModels()->SetModelCurrent(2);
    }

    // Head 2, tail 3 and a Dc domain of 3: eight positions a gene.
    std::shared_ptr<::Run> run = makeRun(2, 2, '*', 3);
};
