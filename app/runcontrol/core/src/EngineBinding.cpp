/*
 * Finds the engine's entry points in two shared libraries on first use and keeps each pointer for
 * later calls. The accessors pass their table entry to bound(), which loads and looks up only
 * while that entry is still null. The scoped classes swap whole tables for their lifetime, so the
 * same accessors hand out the functions installed there. EngineCall guards the engine with one
 * flag, which its constructor sets and its destructor clears. The tables and the flag are shared
 * by the whole program.
 */
#include "runcontrol/EngineBinding.h"

#include "runcontrol/RunControlErrors.h"

#include "platform/EngineLibrary.h"
#include "utilities/NumberedError.h"

namespace runcontrol {

namespace {

const QString kSource = QStringLiteral("EngineBinding");
const QString kPlainLibrary = QStringLiteral("libOstrel.so");
const QString kConstantsLibrary = QStringLiteral("libOstrelnc.so");

EngineFunctions& table()
{
    static EngineFunctions functions;
    return functions;
}

struct TreeLayoutTable {
    TreeLayoutFunctions plain;
    TreeLayoutFunctions constants;
};

TreeLayoutTable& layoutTable()
{
    static TreeLayoutTable functions;
    return functions;
}

// One flag for both libraries: a call into the plain one also blocks a call into the other.
bool busy = false;

// The entry comes by reference, so the address found is written straight into the caller's table.
// Both failures throw before that assignment, which leaves the entry null and lets the next call
// try again.
template <typename Function>
Function bound(Function& entry, const QString& library, const char* name)
{
    // A filled entry wins before any library is loaded; functions installed by
    // ScopedEngineFunctions are reached this way.
    if (entry != nullptr)
        return entry;
    QString message;
    void* handle = platform::engineLibrary(library, &message);
    if (handle == nullptr)
        throw NumberedError(Errors::FileNotFound, kSource,
                            QStringLiteral("File not found: %1 (%2)").arg(library, message));
    void* symbol = platform::engineSymbol(handle, name, &message);
    if (symbol == nullptr)
        throw NumberedError(Errors::EntryPointNotFound, kSource,
                            QStringLiteral("Can't find DLL entry point %1 in %2").arg(QLatin1String(name), library));
    entry = reinterpret_cast<Function>(symbol);
    return entry;
}

// Binds the four layout functions on a copy and stores them together at the end. If the third name
// is missing, bound() throws and the table keeps none of the two already found, so it never mixes
// old and new entries.
TreeLayoutFunctions boundLayout(TreeLayoutFunctions& entries, const QString& library)
{
    TreeLayoutFunctions functions = entries;
    bound(functions.CreateTreeFF_Init, library, "CreateTreeFF_Init");
    bound(functions.CreateTreeFF, library, "CreateTreeFF");
    bound(functions.get_NextPosition, library, "get_NextPosition");
    bound(functions.CreateTreeFF_End, library, "CreateTreeFF_End");
    entries = functions;
    return functions;
}

}  // namespace

// Both libraries export this name, so the table entry and the library name must be changed
// together. The type the symbol is cast to is deduced from the table field alone.
EngineExports::Plain::EvolveMainFF PlainEvolveMainFF()
{
    return bound(table().PlainEvolveMainFF, kPlainLibrary, "EvolveMainFF");
}

EngineExports::Plain::TestingMainFF PlainTestingMainFF()
{
    return bound(table().PlainTestingMainFF, kPlainLibrary, "TestingMainFF");
}

EngineExports::Constants::EvolveMainFF ConstantsEvolveMainFF()
{
    return bound(table().ConstantsEvolveMainFF, kConstantsLibrary, "EvolveMainFF");
}

EngineExports::Constants::TestingMainFF ConstantsTestingMainFF()
{
    return bound(table().ConstantsTestingMainFF, kConstantsLibrary, "TestingMainFF");
}

FixSeedFunction PlainFixSeed()
{
    return bound(table().PlainFixSeed, kPlainLibrary, "FixSeed");
}

FixSeedFunction ConstantsFixSeed()
{
    return bound(table().ConstantsFixSeed, kConstantsLibrary, "FixSeed");
}

TreeLayoutFunctions PlainTreeLayout()
{
    return boundLayout(layoutTable().plain, kPlainLibrary);
}

TreeLayoutFunctions ConstantsTreeLayout()
{
    return boundLayout(layoutTable().constants, kConstantsLibrary);
}

EngineExports::Plain::CalculateError PlainCalculateError()
{
    return bound(table().PlainCalculateError, kPlainLibrary, "CalculateError");
}

EngineExports::Plain::CalculateStats PlainCalculateStats()
{
    return bound(table().PlainCalculateStats, kPlainLibrary, "CalculateStats");
}

EngineExports::Plain::CalculateFitness PlainCalculateFitness()
{
    return bound(table().PlainCalculateFitness, kPlainLibrary, "CalculateFitness");
}

EngineExports::Plain::CalcularRSquare PlainCalcularRSquare()
{
    return bound(table().PlainCalcularRSquare, kPlainLibrary, "CalcularRSquare");
}

EngineExports::Plain::TimeSeriesPredictionInit PlainTimeSeriesPredictionInit()
{
    return bound(table().PlainTimeSeriesPredictionInit, kPlainLibrary, "TimeSeriesPredictionInit");
}

EngineExports::TimeSeriesPrediction PlainTimeSeriesPrediction()
{
    return bound(table().PlainTimeSeriesPrediction, kPlainLibrary, "TimeSeriesPrediction");
}

EngineExports::Constants::TimeSeriesPredictionInit ConstantsTimeSeriesPredictionInit()
{
    return bound(table().ConstantsTimeSeriesPredictionInit, kConstantsLibrary, "TimeSeriesPredictionInit");
}

EngineExports::TimeSeriesPrediction ConstantsTimeSeriesPrediction()
{
    return bound(table().ConstantsTimeSeriesPrediction, kConstantsLibrary, "TimeSeriesPrediction");
}

// The current table is copied before the body overwrites it. Entries left null in the new table
// are bound from the library on first use, as usual.
ScopedEngineFunctions::ScopedEngineFunctions(const EngineFunctions& functions) : previous_(table())
{
    table() = functions;
}

// Puts the saved table back whole, which also drops entries bound while the scope was alive.
// Nested scopes must therefore end in reverse order.
ScopedEngineFunctions::~ScopedEngineFunctions()
{
    table() = previous_;
}

// Both layout tables are saved and replaced together, so one object covers both libraries.
ScopedTreeLayoutFunctions::ScopedTreeLayoutFunctions(const TreeLayoutFunctions& plain,
                                                     const TreeLayoutFunctions& constants)
    : previousPlain_(layoutTable().plain), previousConstants_(layoutTable().constants)
{
    layoutTable() = {plain, constants};
}

ScopedTreeLayoutFunctions::~ScopedTreeLayoutFunctions()
{
    layoutTable() = {previousPlain_, previousConstants_};
}

// The check throws before the flag is set. No destructor runs for an object whose constructor
// threw, so a refused nested call does not clear the flag of the outer one.
EngineCall::EngineCall()
{
    if (busy)
        throw NumberedError(Errors::EngineBusy, kSource, QStringLiteral("The engine is busy with another call."));
    busy = true;
}

EngineCall::~EngineCall()
{
    busy = false;
}

bool EngineCall::Busy()
{
    return busy;
}

}  // namespace runcontrol
