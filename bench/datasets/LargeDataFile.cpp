/*
 * Builds the data file from a fixed-seed generator, so each process writes the same numbers, and
 * keeps it until the process ends.
 */
#include "LargeDataFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

const QString& largeDataFile()
{
    // Declared before path, whose initialiser writes into it; the directory and its file go at
    // exit.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString filePath = dir.filePath("large.txt");
        QByteArray bytes;
        bytes.reserve(kLargeFileRows * kLargeFileColumns * 10);
        unsigned seed = 12345;
        for (int r = 0; r < kLargeFileRows; ++r) {
            for (int c = 0; c < kLargeFileColumns; ++c) {
                seed = seed * 1103515245u + 12345u;
                // The shifted seed has 24 bits, so the cast stays positive: remainders 0 to
                // 2000000 become -1000 to 1000.
                const double value = static_cast<int>(seed >> 8) % 2000001 / 1000.0 - 1000.0;
                bytes += QByteArray::number(value, 'g', 7);
                bytes += c + 1 < kLargeFileColumns ? "," : "\r\n";
            }
        }
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(filePath));
        return filePath;
    }();
    return path;
}
