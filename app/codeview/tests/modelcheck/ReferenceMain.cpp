// The engine's side of the program check: builds the fixture runs and models in the folder named
// by the first argument and writes what the engine gives for them.
#include "FixtureRuns.h"
#include "Reference.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: codeview_modelcheck_reference FOLDER\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QString error;
    std::vector<modelcheck::CheckRun> runs;
    try {
        runs = modelcheck::buildReference(folder, &error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (runs.empty()) {
        std::cerr << error.toStdString() << '\n';
        return 1;
    }
    modelcheck::writeReference(folder, runs);
    size_t models = 0;
    for (const modelcheck::CheckRun& run : runs)
        models += run.models.size();
    std::cout << "engine outputs of " << models << " models in " << runs.size() << " runs: "
              << timer.elapsed() / 1000.0 << " s\n";
    return 0;
}
