/*
 * Stores the runs, their models and the engine's outputs as JSON, one file per run index, and
 * reads them back for the language checks. Writer and reader share the file name through
 * referenceFile() and have to agree on the keys, since a key missing on reading yields a default
 * value, not an error.
 */
#include "Reference.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace modelcheck {

namespace {

template <typename T>
QJsonArray toArray(const std::vector<T>& values)
{
    QJsonArray array;
    for (const T& value : values)
        array.append(value);
    return array;
}

// Index 3 gives reference-3.json in the folder. With a file per run, writing one leaves the others
// untouched.
QString referenceFile(const QString& folder, int index)
{
    return QDir(folder).filePath(QStringLiteral("reference-%1.json").arg(index));
}

}  // namespace

void writeReference(const QString& folder, int index, const CheckRun& run)
{
    QJsonArray models;
    for (const CheckModel& model : run.models) {
        // The flags are stored as the integers 0 and 1, which the reader turns back with a test
        // against 0.
        std::vector<int> defined(model.defined.begin(), model.defined.end());
        models.append(QJsonObject{{"karva", model.karva},
                                  {"codes", toArray(model.codes)},
                                  {"constants", toArray(model.constants)},
                                  {"outputs", toArray(model.outputs)},
                                  {"defined", toArray(defined)}});
    }
    QFile file(referenceFile(folder, index));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(
                       QJsonObject{{"name", run.name}, {"path", run.path}, {"labels", run.labels}, {"models", models}})
                       .toJson(QJsonDocument::Compact));
}

// Returns all runs in index order or none: the first file that cannot be used ends the reading
// with an empty result and the reason in *error, which must not be null.
std::vector<CheckRun> readReference(const QString& folder, int count, QString* error)
{
    std::vector<CheckRun> runs;
    for (int index = 0; index < count; ++index) {
        QFile file(referenceFile(folder, index));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("No reference at %1: the engine's step for run %2 runs first.")
                         .arg(file.fileName())
                         .arg(index);
            return {};
        }
        // Text that is not valid JSON gives an empty object here, hence a run without models,
        // which the check below rejects.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        CheckRun run{
            object.value("name").toString(), object.value("path").toString(), object.value("labels").toBool(), {}};
        for (const QJsonValue& modelValue : object.value("models").toArray()) {
            const QJsonObject m = modelValue.toObject();
            CheckModel model;
            model.karva = m.value("karva").toString();
            for (const QJsonValue& v : m.value("codes").toArray())
                model.codes.push_back(v.toInt());
            for (const QJsonValue& v : m.value("constants").toArray())
                model.constants.push_back(v.toDouble());
            for (const QJsonValue& v : m.value("outputs").toArray())
                model.outputs.push_back(v.toDouble());
            for (const QJsonValue& v : m.value("defined").toArray())
                model.defined.push_back(v.toInt() != 0);
            run.models.push_back(std::move(model));
        }
        // Callers take the first model of a run without testing for one, so an empty list counts
        // as a failure.
        if (run.models.empty()) {
            *error = QStringLiteral("The reference at %1 holds no models.").arg(file.fileName());
            return {};
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace modelcheck
