// The engine reading a run file whose values are fuzzed: the input's lines change a small valid
// run before the engine tests a model on it.
//   namespace#element=value   a run parameter (a whole number, a number or a text, as it reads)
//   ?text                     the stored query of the training set
//   !v1,v2,v3                 one more row of the training table (d0, d1, y)
// Every other line is ignored. The model tested has the run's length, its codes taken from the
// input's bytes.
#include "FuzzFiles.h"

#include "EngineState.h"
#include "RunFiles.h"
#include "RunLoad.h"
#include "ScriptStops.h"
#include "Testing.h"
#include "WorkingArrays.h"

#include "RunFileFixture.h"

#include "platform/ApplicationScope.h"
#include "platform/Database.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// A small valid run, written once; every input starts from a copy of its bytes, so that its key
// is derived once.
const QByteArray& BaseRun()
{
    static const QByteArray bytes = [] {
        fuzzing::UseProgramFolder();
        const QString path = fuzzing::FilePath("base.dov");
        enginetest::RunFileFixture().write(path);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

QVariantList ParameterValue(const QString& text)
{
    bool whole = false;
    const int number = text.toInt(&whole);
    if (whole)
        return {3, number, -1.0, QStringLiteral("--")};
    bool real = false;
    const double value = text.toDouble(&real);
    if (real)
        return {5, -1, value, QStringLiteral("--")};
    return {8, -1, -1.0, text};
}

void Apply(platform::Database& db, const QString& line)
{
    if (line.startsWith(u'?')) {
        db.execute(QStringLiteral("UPDATE DataSets SET query = ? WHERE type = 1"), {line.mid(1)});
    } else if (line.startsWith(u'!')) {
        QVariantList row;
        for (const QString& value : line.mid(1).split(u',').mid(0, 3))
            row.append(value.toDouble());
        while (row.size() < 3)
            row.append(0.0);
        db.execute(QStringLiteral("INSERT INTO TrainingSet000000 (d0, d1, y) VALUES (?, ?, ?)"), row);
    } else if (const qsizetype hash = line.indexOf(u'#'), equals = line.indexOf(u'='); hash > 0 && equals > hash) {
        const QString space = line.left(hash);
        const QString element = line.mid(hash + 1, equals - hash - 1);
        QVariantList value = ParameterValue(line.mid(equals + 1));
        db.execute(QStringLiteral("DELETE FROM RunParameters WHERE namespace = ? AND element = ?"), {space, element});
        db.execute(QStringLiteral("INSERT INTO RunParameters (namespace, element, elemtype, valtype, intvalue, "
                                  "floatvalue, longtextvalue) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {space, element, value[0], value[0], value[1], value[2], value[3]});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray& base = BaseRun();
    const QString path = fuzzing::FilePath("run.dov");
    fuzzing::WriteFile(path, reinterpret_cast<const uint8_t*>(base.constData()), static_cast<size_t>(base.size()));
    try {
        platform::Database db = platform::Database::openRunFile(path);
        platform::Transaction transaction(db);
        for (const QString& line : QString::fromUtf8(fuzzing::Bytes(data, size)).split(u'\n'))
            Apply(db, line);
        transaction.commit();
    } catch (const std::exception&) {
        return 0;  // the changes themselves do not apply: no run to read
    }

    // As the exports do: an application object for the script engines, a model of the run's
    // length, and everything released afterwards.
    const platform::ApplicationScope application;
    const QByteArray runPath = QFile::encodeName(path);
    engine::ClearScriptStop();
    std::vector<engine::Long> codes;
    std::vector<double> constants;
    if (engine::LoadRunFile({runPath.constData(), runPath.constData(), 1}) == EngineResult::Done) {
        // Functions (the fixture's + - * /) in the heads where the byte says so, terminals elsewhere.
        const engine::Long length = engine::state.dims.chromosomeLength;
        const engine::Long geneLength = std::max<engine::Long>(engine::state.dims.geneLength, 1);
        const engine::Long terminals = std::max<engine::Long>(engine::state.settings.nTerminals, 1);
        for (engine::Long i = 0; i < length; ++i) {
            const engine::Long byte = size > 0 ? data[static_cast<size_t>(i) % size] : 0;
            const bool function = i % geneLength < engine::state.settings.Head && byte % 2 == 0;
            codes.push_back(function ? byte / 2 % 4 : -1 - byte % terminals);
        }
    }
    double results[EvaluationResultsSize] = {};
    {
        engine::ArraysRelease release;
        engine::TestingMain(nullptr, 1, runPath.constData(), results, {codes, constants});
    }
    engine::CloseRunFiles();
    return 0;
}
