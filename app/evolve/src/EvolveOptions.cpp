/*
 * Turns the arguments into options or one error message, and holds the help text. The parser walks
 * the list once, splits an attached "=value" off, and matches the name against the flags, a small
 * table of stop conditions, the options that take a value, and last the run file. Two local
 * lambdas share the loop's state: one fetches a value and may step the index on, the other sets a
 * flag. Both report trouble by filling the error, which ends the loop. So the first error found is
 * the one returned, and a caller must look at it before it uses the options.
 */
#include "EvolveOptions.h"

#include "runcontrol/StopCondition.h"

#include <cmath>
#include <limits>

namespace evolvecommand {

namespace {

// One row for each way to stop. The parser takes the condition from the row, so a new stop option
// needs a row here and, if its value has a range of its own, a check in the parser.
struct StopOption {
    const char* name;
    std::int32_t condition;
    bool takesValue;
};

constexpr StopOption StopOptions[] = {
    {"--generations", runcontrol::scGenerationNumber, true},
    {"--fitness", runcontrol::scFitness, true},
    {"--rsquare", runcontrol::scRSquare, true},
    {"--max-fitness", runcontrol::scMaxFitness, false},
};

// A whole number of digits alone, from 0 to pMaximum.
std::optional<std::uint64_t> wholeNumber(const QString& pText, std::uint64_t pMaximum)
{
    // The largest 64-bit number, 18446744073709551615, has 20 digits, so longer text is refused
    // even when it only has leading zeros.
    if (pText.isEmpty() || pText.size() > 20)
        return std::nullopt;
    // Checked by hand because the conversion below would also take a sign or blanks around the
    // number: "+5" and " 5" are refused here.
    for (const QChar c : pText)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qulonglong value = pText.toULongLong(&ok);
    // Text of 20 digits can still be too large for 64 bits; then ok is false and the value means
    // nothing.
    if (!ok || value > pMaximum)
        return std::nullopt;
    return value;
}

// A number written with a point, 0 or more.
std::optional<double> figure(const QString& pText)
{
    bool ok = false;
    const double value = pText.trimmed().toDouble(&ok);
    // The conversion also accepts "inf" and "nan", which no stop condition could use, so only
    // finite values pass. An exponent is fine: "1e3" gives 1000.
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

// On an error the options hold whatever was read before it, so they count only while the error is
// empty. Help and version return at once, before the check for a missing run file.
ParsedOptions ParseEvolveOptions(const QStringList& pArguments)
{
    ParsedOptions parsed;
    EvolveOptions& options = parsed.options;
    QString& error = parsed.error;
    QString stopGiven;
    // A branch that sets the error may simply continue: this condition then ends the loop before
    // the next argument.
    for (qsizetype i = 0; i < pArguments.size() && error.isEmpty(); ++i) {
        QString argument = pArguments[i];
        std::optional<QString> attached;
        // Only arguments with two dashes are split, so a run file called "a=b.dov" keeps its name.
        // The cut is at the first "=": "--output=a=b.dov" gives the value "a=b.dov".
        if (argument.startsWith(QLatin1String("--")) && argument.contains(u'=')) {
            const qsizetype equals = argument.indexOf(u'=');
            attached = argument.mid(equals + 1);
            argument = argument.left(equals);
        }
        // The option's value: after "=" or the next argument.
        auto value = [&]() -> std::optional<QString> {
            // An attached value counts even when it is empty, as in "--seed=", and is left to the
            // caller's own check.
            if (attached)
                return attached;
            // An option after it is no value of it.
            if (i + 1 < pArguments.size() && !pArguments[i + 1].startsWith(QLatin1String("--")))
                return pArguments[++i];
            // Reached for "--generations --quiet" as well as for an option at the end of the line.
            // A single dash does not stop a value: in "--generations -5" the "-5" is taken and
            // then refused as no whole number.
            error = argument + QStringLiteral(" needs a value.");
            return std::nullopt;
        };
        auto flag = [&](bool& pFlag) {
            if (attached)
                error = argument + QStringLiteral(" takes no value.");
            pFlag = true;
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.request = EvolveOptions::Request::Help;
            return parsed;
        }
        if (argument == QLatin1String("--version")) {
            options.request = EvolveOptions::Request::Version;
            return parsed;
        }
        if (argument == QLatin1String("--optimize")) {
            flag(options.optimize);
            continue;
        }
        if (argument == QLatin1String("--quiet")) {
            flag(options.quiet);
            continue;
        }
        const StopOption* stop = nullptr;
        for (const StopOption& candidate : StopOptions)
            if (argument == QLatin1String(candidate.name))
                stop = &candidate;
        if (stop != nullptr) {
            // The same option given twice is refused too, unlike a repeated --seed or --output,
            // where the last one wins.
            if (!stopGiven.isEmpty()) {
                error = QStringLiteral("%1 and %2 are two stop conditions: give one.").arg(stopGiven, argument);
                break;
            }
            stopGiven = argument;
            options.stopCondition = stop->condition;
            if (!stop->takesValue) {
                // The flag itself is of no use here; the call is made for its check, which refuses
                // "--max-fitness=5".
                bool given = false;
                flag(given);
                options.stopValue = 1;
                continue;
            }
            const std::optional<QString> text = value();
            if (!text)
                break;
            // Generations are counted in whole numbers and have an upper limit, so they are read
            // apart from the figures. The largest, 2147483647, fits a double exactly.
            if (stop->condition == runcontrol::scGenerationNumber) {
                const std::optional<std::uint64_t> number =
                    wholeNumber(*text, static_cast<std::uint64_t>(runcontrol::MaxGenerationNumber));
                if (!number)
                    error = QStringLiteral("--generations %1: the number of generations must be a whole number from "
                                           "0 to 2147483647.")
                                .arg(*text);
                else
                    options.stopValue = static_cast<double>(*number);
            } else {
                const std::optional<double> number = figure(*text);
                if (!number || (stop->condition == runcontrol::scRSquare && *number > 1))
                    error = stop->condition == runcontrol::scRSquare
                                ? QStringLiteral("--rsquare %1: the R-square must be a number from 0 to 1.").arg(*text)
                                : QStringLiteral("--fitness %1: the fitness must be a number of 0 or more.").arg(*text);
                else
                    options.stopValue = *number;
            }
            continue;
        }
        if (argument == QLatin1String("--seed")) {
            const std::optional<QString> text = value();
            if (!text)
                break;
            // The limit makes the narrowing below lossless: 4294967295 is taken, 4294967296 is
            // refused.
            const std::optional<std::uint64_t> number = wholeNumber(*text, std::numeric_limits<std::uint32_t>::max());
            if (!number)
                error = QStringLiteral("--seed %1: the seed must be a whole number from 0 to 4294967295.").arg(*text);
            else
                options.seed = static_cast<std::uint32_t>(*number);
            continue;
        }
        if (argument == QLatin1String("--output") || argument == QLatin1String("--summary")) {
            const std::optional<QString> text = value();
            if (!text)
                break;
            // Only "--output=" or an empty argument gets here with no text. Without this check an
            // empty name would look the same as the option not being given.
            if (text->isEmpty())
                error = argument + QStringLiteral(" needs a file name.");
            (argument == QLatin1String("--output") ? options.output : options.summary) = *text;
            continue;
        }
        // Must stay behind the tests for known options, since whatever with a leading dash gets
        // this far is unknown. A lone "-" goes on as the name of the run file.
        if (argument.startsWith(u'-') && argument != QLatin1String("-")) {
            // Quotes the argument as typed, with the "=value" that was split off above.
            error = QStringLiteral("Unknown option %1.").arg(pArguments[i]);
            break;
        }
        if (!options.run.isEmpty()) {
            error = QStringLiteral("One run file at a time: %1 and %2 were given.").arg(options.run, argument);
            break;
        }
        options.run = argument;
    }
    // Keeps an earlier error in place of this one. An empty argument leaves the run empty and so
    // ends here as well.
    if (error.isEmpty() && options.run.isEmpty())
        error = QStringLiteral("No run file was given.");
    return parsed;
}

QString EvolveUsage()
{
    // The limits and exit codes in this text are typed by hand: change them together with the
    // checks in the parser and the codes of the command.
    return QStringLiteral(
        "Usage: solvenar-evolve RUN.dov [--optimize] [--generations N | --fitness F | --rsquare R | --max-fitness]\n"
        "                       [--seed S] [--output OUT.dov] [--summary FILE.csv] [--quiet]\n"
        "\n"
        "Evolves the run file as the Run panel's Evolve does, without a window, and saves it with the\n"
        "best models in its history.\n"
        "\n"
        "  --optimize        start from the run's current model, as Optimize does\n"
        "  --generations N   stop at generation N\n"
        "  --fitness F       stop once the best fitness reaches F\n"
        "  --rsquare R       stop once the best R-square reaches R (0 to 1)\n"
        "  --max-fitness     stop once the best fitness reaches the maximum fitness\n"
        "                    (without one of these: the run's own stop condition)\n"
        "  --seed S          seed the evolution with S (0 to 4294967295); without it the seed is\n"
        "                    taken from the clock. Either way it is printed, and the same seed\n"
        "                    evolves the same models.\n"
        "  --output OUT.dov  save into OUT.dov; RUN.dov stays as it was\n"
        "  --summary F.csv   append the summary as one row to F.csv (the header when F.csv is new)\n"
        "  --quiet           print errors only\n"
        "  --help            show this text\n"
        "  --version         show the program's version\n"
        "\n"
        "Progress goes to standard error, at most one line a second; at the end one line of\n"
        "name=value pairs goes to standard output. SIGINT and SIGTERM stop the evolution as the Stop\n"
        "button does: the models found are saved, and the exit code is 130 or 143.\n"
        "\n"
        "Exit codes: 0 done, 1 the run could not be opened, evolved or saved, 2 a wrong command line.\n");
}

}  // namespace evolvecommand
