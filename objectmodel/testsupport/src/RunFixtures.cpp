/*
 * Builds runs and models without a run file: makeRun fills a new run's parameters and function
 * set, and makeModel initializes a model from such a run, codes and constants. putValue and
 * valueOf reach the parameters through the run's dictionary, and codesOf and constantsOf turn the
 * model's output-argument getters into return values.
 */
#include "testruns/RunFixtures.h"

#include "utilities/IDictionary.h"

#include <tuple>

void putValue(Run& run, const char* nameSpace, const char* element, const QVariant& value, int32_t type)
{
    IDictionary& dict = *run.Parameters();
    const Key key{QString::fromLatin1(nameSpace), QString::fromLatin1(element)};
    // SetValue takes no key and works on the entry that Find has just located, so no other lookup
    // may come between them.
    if (dict.Find(key))
        dict.SetValue(Quantity{value, type});
    else
        dict.Add(key, Quantity{value, type});
}

QVariant valueOf(Run& run, const QString& key)
{
    IDictionary& dict = *run.Parameters();
    // Value() likewise refers to the entry FindOrdinal located, so it is read only after a
    // successful search.
    return dict.FindOrdinal(key) ? dict.Value().Value : QVariant();
}

std::shared_ptr<Run> makeRun(int32_t head, int32_t genes, char linking, int32_t perGene)
{
    auto run = std::make_shared<Run>();
    putValue(*run, "set_gen", "Head", head, vbLong);
    putValue(*run, "set_gen", "Genes", genes, vbLong);
    // The operator is stored as its character code: '+' becomes 43.
    putValue(*run, "set_gen", "LinkingFunction", static_cast<int16_t>(linking), vbInteger);
    // With perGene 0 or less both keys are left as the new run has them.
    if (perGene > 0) {
        putValue(*run, "set_ncs", "NCuse", true, vbBoolean);
        putValue(*run, "set_ncs", "NCnumconsts", perGene, vbLong);
    }
    FunctionSet& functions = *run->FunctionSet();
    initEmpty(functions);
    for (const auto& [index, symbol, arity] : {std::tuple{fPlus, "+", 2},
                                               {fMinus, "-", 2},
                                               {fTimes, "*", 2},
                                               {fDivide, "/", 2},
                                               {fLess, "<", 2},
                                               {fSqrt, "Sqrt", 1}})
        functions.AddFunction(functionItem(index, QString::fromLatin1(symbol), arity, true, ftNative), ftNative);
    return run;
}

std::shared_ptr<Model> makeModel(const std::shared_ptr<Run>& run, const std::vector<int32_t>& codes,
                                 const std::vector<double>& constants)
{
    auto model = std::make_shared<Model>();
    if (constants.empty())
        model->Init1(run, codes);
    else
        model->Init2(run, codes, constants);
    return model;
}

std::vector<int32_t> codesOf(const Model& model)
{
    std::vector<int32_t> codes;
    model.GetModel(codes);
    return codes;
}

std::vector<double> constantsOf(const Model& model)
{
    std::vector<double> constants;
    model.GetRandomConstants(constants);
    return constants;
}
