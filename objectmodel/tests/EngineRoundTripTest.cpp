#include "objectmodel/Dictionary.h"
#include "objectmodel/FF.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include "EvolveFF/EngineApi.h"

#include "ModelExpectations.h"
#include "RunFileFixture.h"
#include "RunFixtures.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <dlfcn.h>

namespace {

QString testData(const char* name)
{
    return QStringLiteral(OBJECTMODEL_TEST_DATA "/") + QString::fromLatin1(name);
}

QString readTestData(const char* name)
{
    return platform::readTextFile(testData(name)).value_or(QString());
}

// An export of an engine library of the program folder.
template <typename Function>
Function engineExport(const char* library, const char* name)
{
    const QByteArray path = QFile::encodeName(platform::programFile(QString::fromLatin1(library)));
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

// A run of y = x + y built from the text files of the test data, with or without random constants
// (head 6, three genes, three constants a gene), through the engine of its kind.
class EngineRoundTripTest : public RunFileFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RunFileFixture::SetUp();
        ASSERT_TRUE(dynamic_cast<Dictionary*>(run->Parameters().get()));
        dynamic_cast<Dictionary&>(*run->Parameters()).FromXml(readTestData("parameters.xml"));
        if (constants())
            putValue(*run, "set_ncs", "NCuse", true, vbBoolean);
        pugi::xml_document functions;
        ASSERT_TRUE(functions.load_string(readTestData("functions.xml").toUtf8().constData()));
        run->FunctionSet()->Init(functions);
        ASSERT_TRUE(run->Save(path, pwAllMinusSetsModels));
        for (const auto& [type, file] : {std::pair{dsTrainingSet, "training.txt"}, std::pair{dsTestingSet, "testing.txt"}}) {
            run->InitDataSet(type);
            run->GetDataSet(type)->Parse(testData(file), seSpace, true, type);
        }
        run->ReadSetsInformation();
        ASSERT_TRUE(run->Save(path, pwAll));
    }

    bool constants() const { return GetParam(); }

    // Evolves the run for 40 generations with a testing pass, writing the best-models file.
    int32_t evolve(const QString& bestModels)
    {
        const QByteArray runPath = path.toUtf8();
        const QByteArray bestPath = bestModels.toUtf8();
        int32_t count = 0;
        if (constants()) {
            const auto evolveMain = engineExport<EngineExports::Constants::EvolveMainFF>("libOstrelnc.so", "EvolveMainFF");
            if (evolveMain == nullptr)
                return -1;
            return evolveMain(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 40, 0, 0, -1, 0, runPath.constData(),
                              bestPath.constData(), nullptr, 0, nullptr, 0, &count);
        }
        const auto evolveMain = engineExport<EngineExports::Plain::EvolveMainFF>("libOstrel.so", "EvolveMainFF");
        if (evolveMain == nullptr)
            return -1;
        return evolveMain(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 40, 0, 0, -1, 0, runPath.constData(),
                          bestPath.constData(), nullptr, 0, &count);
    }

    int32_t score(::Run& target, const Model& model, double& fitness)
    {
        std::vector<double> values;
        model.GetRandomConstants(values);
        return constants() ? FF::ScoreModelRand(target, codesOf(model), values, fitness)
                           : FF::ScoreModel(target, codesOf(model), fitness);
    }

    // The run's evolved models, read into its history and saved.
    void evolveAndSave()
    {
        const QString bestModels = dir.filePath("best.bin");
        ASSERT_EQ(evolve(bestModels), 0);
        run->RunModels()->Clear();
        run->RunModels()->FromScratch(run, bestModels);
        EXPECT_FALSE(QFileInfo::exists(bestModels));
        ASSERT_TRUE(run->HasModels());
        ASSERT_TRUE(run->Save(path, pwAllMinusSets));
    }

    std::shared_ptr<::Run> run = std::make_shared<::Run>();
};

}  // namespace

TEST_P(EngineRoundTripTest, AnEvolvedRunReopensWithTheSameModelsAndScores)
{
    evolveAndSave();
    const Model& best = *run->RunModels()->CurrentModel();
    EXPECT_EQ(best.Id(), run->RunModels()->count());
    EXPECT_GT(best.TrainingFitness(), 0);
    EXPECT_EQ(best.TrainingFitnessMax(), 1000);
    EXPECT_EQ(best.TestingFitnessMax(), 500);
    EXPECT_EQ(best.RandomConstantsReady(), constants());
    run->Disconnect(0);

    auto reopened = std::make_shared<::Run>();
    ASSERT_TRUE(reopened->Load(path, true));
    expectSameModels(*reopened->RunModels(), *run->RunModels());
    EXPECT_EQ(reopened->Algorithm(), constants() ? atBasicRand : atBasic);
    EXPECT_EQ(reopened->GetDataSet(dsTestingSet)->Rows(), 5);

    const Model& current = *reopened->RunModels()->CurrentModel();
    double fitness = -5;
    EXPECT_EQ(score(*reopened, current, fitness), 0);
    EXPECT_DOUBLE_EQ(fitness, current.TrainingFitness());
}

TEST_P(EngineRoundTripTest, TheEngineRatesTypedSeeds)
{
    evolveAndSave();
    Model& model = *run->RunModels()->CurrentModel();
    const double stored = model.TrainingFitness();
    const auto fromString = [&](const QString& seed, QString& error, double& fitness) {
        return constants() ? model.FromStringRand(seed, error, fitness) : model.FromString(seed, error, fitness);
    };
    QString error;
    double fitness = 0;
    ASSERT_TRUE(fromString(model.ToKarva(BreakGenes), error, fitness)) << error.toStdString();
    EXPECT_DOUBLE_EQ(fitness, stored);
    EXPECT_DOUBLE_EQ(model.TrainingFitness(), stored);

    // Three genes of head 6 and tail 7; in runs with constants the Dc domain follows.
    const QString zero = "-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0";
    const QString tailFunction = "+.d0.d1.d0.d1.d0.d1.+.d1.d0.d1.d0.d1";
    const QString linking = "\r\n+\r\n";
    const std::vector<int32_t> codes = codesOf(model);
    EXPECT_FALSE(fromString(zero + linking + zero + linking + zero, error, fitness));
    EXPECT_EQ(error, "The seed has zero fitness.");
    EXPECT_FALSE(fromString(tailFunction + linking + zero + linking + zero, error, fitness));
    EXPECT_EQ(error, "Invalid structure.");
    EXPECT_EQ(codesOf(model), codes);
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Constants" : "Plain"; });
