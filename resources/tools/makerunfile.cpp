// Build tool: makes run files.
//   makerunfile <output.dov> [<app.xml>]
//       an empty run file with every fixed table, keyed with the run-file password
//   makerunfile --from <sources folder> <output.dov> <program folder>
//       a run built through the object model from the text sources of a folder (parameters.xml,
//       functions.xml, training.txt, optional testing.txt), keyed with the program folder's
//       password; it fails unless the settings reader can read every setting the engines read
//   makerunfile --templates <sources folder> <output folder> <program folder>
//       the run templates that templates.txt of the sources folder lists, each checked the same
//       way; the built-in functions come from the program folder's templates.xml
#include "runsources/RunFromSources.h"
#include "runsources/RunTemplates.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunParameterKeys.h"

#include "utilities/NumberedError.h"
#include "utilities/Templates.h"

#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"

#include "runreaders/RunReaderError.h"
#include "runreaders/RunSettingsReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: makerunfile <output.dov> [<app.xml>]\n"
                         "       makerunfile --from <sources folder> <output.dov> <program folder>\n"
                         "       makerunfile --templates <sources folder> <output folder> <program folder>\n");
    return 2;
}

int emptyRunFile(const QString& output, const QString& password)
{
    try {
        QFile::remove(output);
        platform::createEmptyRunFile(output, password);
    } catch (const platform::DatabaseError& e) {
        std::fprintf(stderr, "makerunfile: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Reads every setting that the engines read, as they read it; throws on the first that fails.
void checkEngineSettings(const QString& path)
{
    platform::RunSettingsReader reader;
    reader.Open(path);
    for (const RunParameterKey& key : runParameterKeys()) {
        const QString section = QString::fromLatin1(key.Namespace);
        const QString element = QString::fromLatin1(key.Element);
        switch (key.Read) {
        case SettingsRead::Long:
            reader.GetLong(section, element);
            break;
        case SettingsRead::Double:
            reader.GetDouble(section, element);
            break;
        case SettingsRead::Text:
            reader.GetString(section, element);
            break;
        case SettingsRead::None:
            break;
        }
    }
    reader.GetFunctionSetXml();
}

// Builds a run file beside the output with pMake and renames it over the output once it is whole
// and readable.
int makeChecked(const QString& source, const QString& output, const std::function<void(const QString&)>& pMake)
{
    const QString partial = output + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        pMake(partial);
        checkEngineSettings(partial);
    } catch (const NumberedError& e) {
        std::fprintf(stderr, "makerunfile: %s: error %ld: %s\n", qPrintable(source), e.number(),
                     qPrintable(e.description()));
        QFile::remove(partial);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makerunfile: %s: %s\n", qPrintable(source), e.what());
        QFile::remove(partial);
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "makerunfile: cannot write %s\n", qPrintable(output));
        QFile::remove(partial);
        return 1;
    }
    return 0;
}

}  // namespace

int runFromSources(const QString& folder, const QString& output)
{
    return makeChecked(folder, output, [&folder](const QString& partial) {
        runsources::createRunFromFolder(partial, folder)->Dispose(true);
    });
}

int runTemplates(const QString& folder, const QString& output)
{
    // The templates document of the program folder, whatever the settings of whoever builds.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    try {
        Templates templates;
        templates.Init();
        QDir().mkpath(output);
        for (const runsources::RunTemplateSource& source : runsources::readRunTemplateList(folder)) {
            const QString name = folder + u'/' + source.fileName;
            const int result = makeChecked(name, QDir(output).filePath(source.fileName), [&](const QString& partial) {
                runsources::createRunTemplate(partial, folder, source, templates);
            });
            if (result != 0)
                return result;
        }
    } catch (const NumberedError& e) {
        std::fprintf(stderr, "makerunfile: %s: error %ld: %s\n", qPrintable(folder), e.number(),
                     qPrintable(e.description()));
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 5 && (QByteArray(argv[1]) == "--from" || QByteArray(argv[1]) == "--templates")) {
        // The object model and this tool read the password from the same program folder.
        qputenv("SOLVENAR_HOME", argv[4]);
        QCoreApplication app(argc, argv);
        const QString sources = QString::fromLocal8Bit(argv[2]);
        const QString output = QString::fromLocal8Bit(argv[3]);
        return QByteArray(argv[1]) == "--from" ? runFromSources(sources, output) : runTemplates(sources, output);
    }
    if (argc < 2 || argc > 3 || QByteArray(argv[1]).startsWith("--"))
        return usage();
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString password =
        argc == 3 ? platform::AppXml::load(QString::fromLocal8Bit(argv[2])).value(QStringLiteral("RunFilePassword"))
                  : platform::runFilePassword();
    return emptyRunFile(output, password);
}
