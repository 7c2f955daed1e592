// The engine's side of the program check: builds one fixture run with its models in the folder
// named by the first argument and writes what the engine gives for them. The second argument is
// the run's number; "count" prints the number of runs instead.
#include "FixtureRuns.h"
#include "Reference.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: codeview_modelcheck_reference FOLDER RUN\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = false;
    const int index = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    QString error = ok ? QString() : QStringLiteral("The run is not a number.");
    modelcheck::CheckRun run;
    try {
        if (ok)
            run = modelcheck::buildReferenceRun(folder, index, &error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (run.models.empty()) {
        std::cerr << error.toStdString() << '\n';
        return 1;
    }
    modelcheck::writeReference(folder, index, run);
    std::cout << "engine outputs of " << run.models.size() << " models of run \"" << run.name.toStdString()
              << "\": " << timer.elapsed() / 1000.0 << " s\n";
    return 0;
}
