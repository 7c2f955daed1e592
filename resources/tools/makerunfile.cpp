// Build tool: makes run files.
//   makerunfile <output.dov> [<app.xml>]
//       an empty run file with every fixed table, keyed with the run-file password
//   makerunfile --from <sources folder> <output.dov> <program folder>
//       a run built through the object model from the text sources of a folder (parameters.xml,
//       functions.xml, training.txt, optional testing.txt), keyed with the program folder's
//       password; it fails unless the settings reader can read every setting the engines read
#include "runsources/RunFromSources.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunParameterKeys.h"

#include "utilities/NumberedError.h"

#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"

#include "runreaders/RunReaderError.h"
#include "runreaders/RunSettingsReader.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <stdexcept>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: makerunfile <output.dov> [<app.xml>]\n"
                 "       makerunfile --from <sources folder> <output.dov> <program folder>\n");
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
        case SettingsRead::Long: reader.GetLong(section, element); break;
        case SettingsRead::Double: reader.GetDouble(section, element); break;
        case SettingsRead::Text: reader.GetString(section, element); break;
        case SettingsRead::None: break;
        }
    }
    reader.GetFunctionSetXml();
}

int runFromSources(const QString& folder, const QString& output)
{
    // Built beside the output and renamed over it once it is whole and readable.
    const QString partial = output + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        std::shared_ptr<Run> run = runsources::createRunFromFolder(partial, folder);
        run->Dispose(true);
        run.reset();
        checkEngineSettings(partial);
    } catch (const NumberedError& e) {
        std::fprintf(stderr, "makerunfile: %s: error %ld: %s\n", qPrintable(folder), e.number(), qPrintable(e.description()));
        QFile::remove(partial);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makerunfile: %s: %s\n", qPrintable(folder), e.what());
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

int main(int argc, char** argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--from") {
        // The object model and this tool read the password from the same program folder.
        qputenv("SOLVENAR_HOME", argv[4]);
        QCoreApplication app(argc, argv);
        return runFromSources(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc < 2 || argc > 3 || QByteArray(argv[1]).startsWith("--"))
        return usage();
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString password = argc == 3
        ? platform::AppXml::load(QString::fromLocal8Bit(argv[2])).value(QStringLiteral("RunFilePassword"))
        : platform::runFilePassword();
    return emptyRunFile(output, password);
}
