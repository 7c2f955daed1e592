/*
 * Prepares runs and old files for the conversion tests and records what a conversion may have
 * changed. SetUp writes one template per test, and conversionRun copies and loads it whenever a
 * fresh run is needed. convertNamingTheFile converts into the current run and checks the wording
 * of a failure. Tests call stateOf before and after a conversion and compare the two results.
 */
#include "ConversionFixture.h"

#include "converter/V2Adapter.h"

#include "objectmodel/Dictionary.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"
#include "platform/TextFile.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"
#include "utilities/NumberedError.h"

#include <QCryptographicHash>
#include <QFile>

#include <pugixml.hpp>

namespace {

QString testData(const char* name)
{
    return platform::readTextFile(testruns::testDataFile(name)).value_or(QString());
}

void makeTemplate(const QString& path)
{
    platform::createEmptyRunFile(path, platform::runFilePassword());
    auto templateRun = std::make_shared<::Run>();
    dynamic_cast<Dictionary&>(*templateRun->Parameters()).FromXml(testData("parameters.xml"));
    // Set after FromXml so that these values stand whatever parameters.xml holds; the tests expect
    // UseTestSet to stay 0 when an old file's testing rows are left out.
    putValue(*templateRun, "run_gen", "Comments", QString(), vbString);
    putValue(*templateRun, "data", "UseTestSet", 0, vbLong);
    pugi::xml_document functions;
    functions.load_string(testData("functions.xml").toUtf8().constData());
    templateRun->FunctionSet()->Init(functions);
    templateRun->Save(path, pwAllMinusSetsModels);
    // conversionRun copies this file by its path, so the run lets go of it first.
    templateRun->CloseConnection();
}

// Tables come in name order so that two dumps can be compared as text. A NULL shows as an empty
// piece: 1, NULL and "x" give "1||x".
QString tablesOf(platform::Database& db)
{
    QString dump;
    const platform::Recordset tables =
        db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString name = tables.value(t, 0).toString();
        dump += name + u'\n';
        const platform::Recordset rows =
            db.query(QStringLiteral("SELECT * FROM ") + platform::Database::quoteIdentifier(name));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant& value : rows.row(r))
                values.append(value.toString());
            dump += values.join(u'|') + u'\n';
        }
    }
    return dump;
}

// total_changes() counts for one connection since it was opened, so both states must come from the
// same one. An update that stores the value already there still counts.
QString writesOf(platform::Database& db)
{
    return QStringLiteral("schema %1, changes %2")
        .arg(db.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong())
        .arg(db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong());
}

// The current index comes first, so moving to another model shows even when the models themselves
// are unchanged.
QString historyOf(Models& models)
{
    QString text = QString::number(models.CurrentModelIndex());
    for (const std::shared_ptr<Model>& model : models.NewEnum())
        text += QStringLiteral("\n%1 %2 %3").arg(model->Id()).arg(model->Selected()).arg(model->ItemListText());
    return text;
}

}  // namespace

void ConversionFixture::SetUp()
{
    templatePath = folder.path(QStringLiteral("ConversionTemplate.tpl"));
    makeTemplate(templatePath);
    run = conversionRun();
}

// The counter gives each copy its own name, work1.dov being the one from SetUp, because
// QFile::copy does not overwrite an existing file.
std::shared_ptr<::Run> ConversionFixture::conversionRun()
{
    const QString copy = folder.path(QStringLiteral("work%1.dov").arg(++copies_));
    QFile::copy(templatePath, copy);
    auto converted = std::make_shared<::Run>();
    converted->Load(copy, false);
    return converted;
}

QString ConversionFixture::oldFile(const QByteArray& bytes)
{
    return folder.write(QStringLiteral("old%1.dov").arg(++oldFiles_), bytes);
}

long ConversionFixture::convertNamingTheFile(const QString& path)
{
    try {
        V2Adapter().Convert(path, run);
    } catch (const NumberedError& error) {
        // With an empty reason the text ends right after the path and ": ", which makes it the
        // prefix each failure must start with and exceed in length.
        const QString named = conversionFailureText(path, QString());
        EXPECT_TRUE(error.description().startsWith(named)) << error.description().toStdString();
        EXPECT_GT(error.description().size(), named.size()) << "no reason after the path";
        return error.number();
    }
    return 0;
}

QString conversionFailureText(const QString& path, const QString& pReason)
{
    return QStringLiteral("The old run could not be converted.\r\n") + path + QStringLiteral(": ") + pReason;
}

ConversionState stateOf(::Run& run, const QString& oldFile, Tables tables)
{
    ConversionState state;
    state.parameters = run.Parameters()->ToXml();
    state.functionSet = run.FunctionSet()->ToString();
    state.history = historyOf(*run.RunModels());
    // Without a connection the tables text stays empty.
    if (platform::Database* db = run.Connection())
        state.tables = tables == Tables::Rows ? tablesOf(*db) : writesOf(*db);
    state.oldFile = fingerprint(readBytes(oldFile));
    state.temporaryFiles = privateTempFiles();
    return state;
}

// SHA-256 keeps 32 bytes in the state whatever the file's size.
QByteArray fingerprint(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
