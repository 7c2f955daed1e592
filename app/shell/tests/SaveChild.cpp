// Test helper: saves a run over a target file again and again, each time under a new name
// ("v1", "v2", ...), alternating compacted and plain saves, until it is killed.
//   shell_save_child <run file> <target>
#include "shell/core/RunFiles.h"

#include "objectmodel/Run.h"

#include "utilities/FileShared.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const std::shared_ptr<Run> run = shell::OpenRunFile(FileShared(), QString::fromLocal8Bit(argv[1]));
    const QString target = QString::fromLocal8Bit(argv[2]);
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 1;; ++i) {
        run->SetName(QStringLiteral("v%1").arg(i));
        shell::SavePersistable(run.get(), run->Path(), 6);
        shell::SaveRunFile(*run, run->Path(), target, i % 2 == 0);
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
}
