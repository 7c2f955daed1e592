/*
 * Supplies tests with small runs they may change freely, and reads back what was saved. A run is
 * built and saved under a name derived from its options on first request; later requests copy that
 * file and load the copy, so changes never reach the base. The stored-value readers query a run
 * file directly, not a loaded run, and the last two functions work on a run in memory.
 */
#include "RunCopies.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "platform/Database.h"

#include <QFile>

#include <map>
#include <stdexcept>

namespace {

QString kindName(const testruns::SmallRunOptions& options)
{
    // One digit per option, so a time series with a testing set gives base-0110.dov. Options that
    // missed a digit here would share one base file.
    return QStringLiteral("base-%1%2%3%4.dov")
        .arg(options.constants)
        .arg(options.testingSet)
        .arg(options.timeSeries)
        .arg(options.inexactTarget);
}

// The base files, made once for the process.
QString baseFile(const testruns::SmallRunOptions& options)
{
    // Static, so the folder and its files last until the process ends and serve every RunCopies
    // object.
    static QTemporaryDir folder;
    const QString path = folder.filePath(kindName(options));
    if (QFile::exists(path))
        return path;
    const std::shared_ptr<::Run> run = testruns::createSmallRun(path, options);
    for (const int32_t generation : {7, 8}) {
        const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
        std::vector<double> constants;
        model->GetRandomConstants(constants);
        // A run without constants hands back an empty list and is left alone.
        if (!constants.empty())
            model->SetRandomConstants(std::vector<double>(constants.size(), 0.5));
        model->SetGenerations(generation);
        // Gives fitness 107 and 108, so the two models can be told apart.
        model->SetTrainingFitness(100.0 + generation);
    }
    run->Save(path, pwAll);
    run->Disconnect(0);
    return path;
}

}  // namespace

std::shared_ptr<::Run> RunCopies::load(const testruns::SmallRunOptions& options)
{
    // The counter gives each copy a new name, as QFile::copy does not overwrite an existing file.
    const QString path = dir_.filePath(QStringLiteral("run%1.dov").arg(++copies_));
    if (!QFile::copy(baseFile(options), path))
        throw std::runtime_error("cannot copy the run file");
    auto run = std::make_shared<Run>();
    run->Load(path, true);
    run->SetPath(path);
    return run;
}

QString RunCopies::storedName(const QString& path)
{
    platform::Database db = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
    return db
        .scalar(QStringLiteral(
            "SELECT longtextvalue FROM RunParameters WHERE namespace = 'run_gen' AND element = 'RunName'"))
        .toString();
}

int RunCopies::storedModels(const QString& path)
{
    platform::Database db = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
    return db.scalar(QStringLiteral("SELECT count(*) FROM Models")).toInt();
}

std::vector<int32_t> generationsOf(const ::Run& run)
{
    std::vector<int32_t> generations;
    for (const std::shared_ptr<Model>& model : run.RunModels()->NewEnum())
        generations.push_back(model->Generations());
    return generations;
}

BestModelsFileWriter bestModelsOf(Run& run, const std::vector<int32_t>& generations, double fitness)
{
    Model probe;
    // The run must already be owned by a shared_ptr, or shared_from_this throws.
    probe.Init(run.shared_from_this());
    const std::vector<int32_t> codes(static_cast<size_t>(probe.ChromosomeLength()), -1);
    std::vector<BestModelsFileWriter::Constant> constants;
    // Gene 2, index 1 gets 21; other algorithms leave the list empty.
    if (run.Algorithm() == atBasicRand)
        for (int32_t gene = 0; gene < probe.Genes(); ++gene)
            for (int32_t index = 0; index < probe.RandomConstantsPerGene(); ++index)
                constants.push_back({gene, index, gene * 10.0 + index});
    BestModelsFileWriter file;
    for (const int32_t generation : generations)
        file.record(generation, {fitness, 0.5, 1000, -11111, -11111, 500}, codes, constants);
    return file;
}
