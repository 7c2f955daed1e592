// Build tool: makes an empty run file with every fixed table, keyed with the run-file password.
//   makerunfile <output.dov> [<app.xml>]
#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: makerunfile <output.dov> [<app.xml>]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString password = argc == 3
        ? platform::AppXml::load(QString::fromLocal8Bit(argv[2])).value(QStringLiteral("RunFilePassword"))
        : platform::runFilePassword();
    try {
        QFile::remove(output);
        platform::createEmptyRunFile(output, password);
    } catch (const platform::DatabaseError& e) {
        std::fprintf(stderr, "makerunfile: %s\n", e.what());
        return 1;
    }
    return 0;
}
