#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace evolvecommand {

// The command line of solvenar-evolve:
//   solvenar-evolve RUN.dov [--optimize] [--generations N | --fitness F | --rsquare R | --max-fitness]
//                   [--seed S] [--output OUT.dov] [--summary FILE.csv] [--quiet]
// and --help, --version. An option's value follows it as the next argument or after "=".
struct EvolveOptions {
    enum class Request { Evolve, Help, Version };
    Request request = Request::Evolve;
    QString run;
    bool optimize = false;
    // The stop condition given (the run panel's list index) and its value; none: the run's own.
    std::optional<std::int32_t> stopCondition;
    double stopValue = 0;
    std::optional<std::uint32_t> seed;
    QString output;
    QString summary;
    bool quiet = false;
};

// The options of the arguments after the program's name, or the reason they are wrong.
struct ParsedOptions {
    EvolveOptions options;
    QString error;
};
ParsedOptions ParseEvolveOptions(const QStringList& pArguments);

// The text of --help.
QString EvolveUsage();

}  // namespace evolvecommand
