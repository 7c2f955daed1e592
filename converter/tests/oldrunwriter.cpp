// Test tool: writes a run file of an older version from the description the tests start from,
// with damages, to try the converter by hand.
//   oldrunwriter <output> [--comma] [--drop TAG] [--cut BYTES] [--repeat TAG=VALUE] [--indent TAG]
//                [--lower TAG] [--no-close TAG] [--set TAG=VALUE]
//   oldrunwriter <output> --version1 [--comma] [--field INDEX=TEXT] [--line NUMBER=TEXT] [--cut BYTES]
#include "OldRunWriter.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: oldrunwriter <output> [--comma] [--drop TAG] [--cut BYTES] [--repeat TAG=VALUE]\n"
                         "                    [--indent TAG] [--lower TAG] [--no-close TAG] [--set TAG=VALUE]\n"
                         "       oldrunwriter <output> --version1 [--comma] [--field INDEX=TEXT] [--line NUMBER=TEXT]\n"
                         "                    [--cut BYTES]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // An output path that starts like an option is a slip, not a file to write.
    if (argc < 2 || argv[1][0] == '-')
        return usage();
    const QString output = QString::fromLocal8Bit(argv[1]);
    oldruns::WriteOptions options;
    QList<oldruns::Version1Damage> version1Damages;
    bool version1 = false;
    for (int i = 2; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (option == u"--comma") {
            options.decimalMark = u',';
            continue;
        }
        if (option == u"--version1") {
            version1 = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const QString argument = QString::fromLocal8Bit(argv[++i]);
        const QString tag = argument.section(u'=', 0, 0);
        const QString value = argument.section(u'=', 1);
        if (option == u"--field")
            version1Damages.append(oldruns::Version1Damage::setField(tag.toInt(), value));
        else if (option == u"--line")
            version1Damages.append(oldruns::Version1Damage::setLine(tag.toInt(), value));
        else if (option == u"--drop")
            options.damages.append(oldruns::Damage::dropLine(argument));
        else if (option == u"--cut") {
            options.damages.append(oldruns::Damage::cutAtByte(argument.toInt()));
            version1Damages.append(oldruns::Version1Damage::cutAtByte(argument.toInt()));
        } else if (option == u"--repeat")
            options.damages.append(oldruns::Damage::repeatTag(tag, value));
        else if (option == u"--indent")
            options.damages.append(oldruns::Damage::indentTag(argument));
        else if (option == u"--lower")
            options.damages.append(oldruns::Damage::lowerCaseTag(argument));
        else if (option == u"--no-close")
            options.damages.append(oldruns::Damage::dropClosingTag(argument));
        else if (option == u"--set")
            options.damages.append(oldruns::Damage::setValue(tag, value));
        else
            return usage();
    }
    QFile file(output);
    const QByteArray bytes = version1
                                 ? oldruns::writeVersion1(oldruns::OldRunV1{}, options.decimalMark, version1Damages)
                                 : oldruns::writeVersion2(oldruns::OldRun{}, options);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "oldrunwriter: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
